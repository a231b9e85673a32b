#include "hosts/terminal_cells.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "display/board.h"
#include "display/glyphs.h"
#include "platform/cp437.h"

namespace velmarik {
namespace {

// The places must agree with the strings the board draws each piece with.
TEST(TerminalCells, EveryPieceGlyphKnowsItsPieceRowAndColumn) {
    int found = 0;
    for (int kind = 1; kind <= 6; ++kind) {
        for (int row = 0; row < 2; ++row) {
            const std::string_view text =
                PieceGlyphs[static_cast<std::size_t>(kind)][static_cast<std::size_t>(row)].Text;
            for (std::size_t column = 0; column < text.size(); ++column) {
                const auto code = static_cast<std::uint8_t>(text[column]);
                if (code == ' ') continue;
                EXPECT_EQ(PieceGlyphOf(code), (PieceGlyphPlace{kind, row, static_cast<int>(column)}))
                    << int(code);
                ++found;
            }
        }
    }
    EXPECT_EQ(found, 52);
}

TEST(TerminalCells, FrameGlyphsAndOtherCodesBelongToNoPiece) {
    for (std::uint8_t code : {128, 132, 133, 137, 148, 152, 153, 157}) {
        EXPECT_TRUE(IsFrameGlyph(code)) << int(code);
        EXPECT_EQ(PieceGlyphOf(code), PieceGlyphPlace{}) << int(code);
    }
    for (std::uint8_t code : {0, 65, 127, 168, 201, 225, 246, 255}) {
        EXPECT_FALSE(IsFrameGlyph(code)) << int(code);
        EXPECT_EQ(PieceGlyphOf(code), PieceGlyphPlace{}) << int(code);
    }
}

struct Screenful {
    Screenful() { BuildGlyphs(p); }
    Platform p;
    const Font& F() const { return p.Video.Loaded; }
};

TEST(TerminalCells, FiguresStandInTheMiddleOfTheLowerRowInThePiecesColour) {
    Screenful s;
    struct Case {
        Cell In;
        TerminalCell Out;
    };
    const Case cases[] = {
        {{243, 0x6F}, {U'\u265A', 15, 6, false}},  // white king on a dark square
        {{233, 0x70}, {U'\u265B', 0, 7, false}},   // black queen on a light square
        {{165, 0x6F}, {U'\u265C', 15, 6, false}},
        {{155, 0x7F}, {U'\u265D', 15, 7, false}},
        {{145, 0x60}, {U'\u265E', 0, 6, false}},
        {{135, 0x6F}, {U'\u265F', 15, 6, false}},
        {{241, 0x6F}, {U' ', 15, 6, false}},  // the other parts of a piece are blank
        {{238, 0x6F}, {U' ', 15, 6, false}},
        {{157, 0x78}, {U' ', 8, 8, false}},  // a frame glyph is a solid band
        {{128, 0x78}, {U' ', 8, 8, false}},
        {{'A', 0x1E}, {U'A', 14, 1, false}},
        {{0xE1, 0x70}, {U'\u00DF', 0, 7, false}},  // ß of "Weiß"
        {{0xC4, 0x07}, {U'\u2500', 7, 0, false}},
        {{0, 0x00}, {U' ', 0, 0, false}},
        {{'x', 0x8F}, {U'x', 15, 0, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalCellOf(c.In, s.F(), PieceStyle::kFigures, true, false), c.Out) << int(c.In.Char);
    }
}

// The pawn is the one figure with an emoji form: it asks for its text form, and both together take one
// cell in a UTF-8 locale, as ncurses and the terminals count them.
TEST(TerminalCells, ThePawnAsksForItsTextFormAndIsOneCellWide) {
    for (int kind = 1; kind <= 6; ++kind) {
        const char32_t figure = ChessFigure(kind);
        EXPECT_EQ(TextPresentationSelector(figure), kind == kPawn ? U'\uFE0E' : 0) << kind;
    }
    EXPECT_EQ(TextPresentationSelector(U'A'), 0);
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = before != nullptr ? before : "C";
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(ChessFigure(kPawn))), 1);
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(U'\uFE0E')), 0);
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(TerminalCells, BeforeTheGlyphsAreLoadedTheirCodesAreCharacters) {
    Screenful s;
    EXPECT_EQ(TerminalCellOf({0x84, 0x07}, s.F(), PieceStyle::kFigures, false, false).Char, U'\u00E4');
    EXPECT_EQ(TerminalCellOf({135, 0x07}, s.F(), PieceStyle::kBlocks, false, false).Char, CodePage437[135]);
}

// The terminal and the console draw every cell anew when the glyphs change, and show pieces once the
// program's glyphs are loaded over codes 128-245, not before and not after the base font is back.
TEST(TerminalCells, GlyphsCountAsLoadedOnlyWhileACodeOfThePiecesDiffers) {
    Platform p;
    Font base;
    for (std::size_t code = 0; code < 256; ++code) base.Glyphs[code].fill(static_cast<std::uint8_t>(code));
    InstallBaseFont(p, base);
    struct Step {
        const char* What;
        int Code;  // the glyph changed before the step; -1 for none, 256 for the base font put back
        bool Changed, Loaded;
    };
    const Step steps[] = {
        {"the first look", -1, true, false},
        {"nothing new", -1, false, false},
        {"the first piece code", 128, true, true},
        {"the same again", -1, false, true},
        {"the base font back", 256, true, false},
        {"the last piece code", 245, true, true},
        {"the base font back again", 256, true, false},
        {"a code above the pieces", 246, true, false},
        {"a code below them", 127, true, false},
    };
    ShownGlyphs shown;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        if (step.Code == 256) p.Video.Loaded = p.Video.Base;
        if (step.Code >= 0 && step.Code < 256)
            p.Video.Loaded.Glyphs[static_cast<std::size_t>(step.Code)][0] ^= 0xFF;
        EXPECT_EQ(TakeGlyphs(shown, p), step.Changed);
        EXPECT_EQ(shown.Loaded, step.Loaded);
    }
}

TEST(TerminalCells, WithoutUnicodeFiguresArePieceLetters) {
    Screenful s;
    EXPECT_EQ(TerminalCellOf({243, 0x6F}, s.F(), PieceStyle::kFigures, true, true).Char, U'K');
    EXPECT_EQ(TerminalCellOf({145, 0x6F}, s.F(), PieceStyle::kFigures, true, true).Char, U'S');
    EXPECT_EQ(TerminalCellOf({135, 0x6F}, s.F(), PieceStyle::kFigures, true, true).Char, U'B');
    EXPECT_EQ(TerminalCellOf({0xE1, 0x70}, s.F(), PieceStyle::kFigures, true, true).Char, U'.');
}

TEST(TerminalCells, QuadrantsAreSetWhenHalfTheirPixelsAre) {
    struct Case {
        std::array<std::uint8_t, kMaxCellHeight> Glyph;
        int Height;
        int Mask;
    };
    using G = std::array<std::uint8_t, kMaxCellHeight>;
    const Case cases[] = {
        {G{}, 16, 0},
        {G{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         16, 15},
        {G{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}, 16, 1},
        {G{0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}, 16, 8},
        {G{0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0}, 16, 1},  // exactly half
        {G{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 16, 0},  // a quarter
        {G{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 14, 3},        // 14-row cells split at 7
    };
    for (const Case& c : cases) EXPECT_EQ(QuadrantMask(c.Glyph, c.Height), c.Mask);
    EXPECT_EQ(QuadrantChar(0), U' ');
    EXPECT_EQ(QuadrantChar(3), U'\u2580');
    EXPECT_EQ(QuadrantChar(5), U'\u258C');
    EXPECT_EQ(QuadrantChar(12), U'\u2584');
    EXPECT_EQ(QuadrantChar(15), U'\u2588');
}

TEST(TerminalCells, BlockArtComesFromTheLoadedBitmaps) {
    Screenful s;
    // Frames stay solid bands; a piece cell shows the quadrants of its own bitmap.
    EXPECT_EQ(TerminalCellOf({157, 0x78}, s.F(), PieceStyle::kBlocks, true, false),
              (TerminalCell{U' ', 8, 8, false}));
    for (std::uint8_t code : {135, 145, 165, 233, 243}) {
        const int mask = QuadrantMask(s.F().Glyphs[code], s.F().Height);
        const TerminalCell t = TerminalCellOf({code, 0x6F}, s.F(), PieceStyle::kBlocks, true, false);
        if (mask == 15) {
            EXPECT_EQ(t, (TerminalCell{U' ', 15, 15, false})) << int(code);
        } else {
            EXPECT_EQ(t, (TerminalCell{QuadrantChar(mask), 15, 6, false})) << int(code);
        }
    }
    // A changed bitmap shows at once.
    s.p.Video.Loaded.Glyphs[135].fill(0);
    EXPECT_EQ(TerminalCellOf({135, 0x6F}, s.F(), PieceStyle::kBlocks, true, false).Char, U' ');
}

TEST(TerminalCells, ColoursMapToEachKindOfTerminal) {
    struct Case {
        int Text, Colours, Expected;
    };
    const Case cases[] = {
        {6, 1 << 24, 0xAA5500},  // brown in true colour is the VGA brown
        {9, 1 << 24, 0x5555FF},
        {0, 256, 16},
        {6, 256, 130},  // (175, 95, 0)
        {7, 256, 248},  // grey 168
        {8, 256, 240},  // grey 88
        {15, 256, 231},
        {1, 16, 4},  // blue: bit 0 in text colours, bit 2 in ANSI
        {4, 16, 1},
        {6, 16, 3},
        {14, 16, 11},
        {9, 8, 4},
        {15, 8, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalColour(c.Text, c.Colours), c.Expected) << c.Text << " of " << c.Colours;
}

}  // namespace
}  // namespace velmarik
