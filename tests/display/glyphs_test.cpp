/*
 * Checks how the piece pictures are cut into character glyphs and loaded into the video font.
 * SetUp installs a base font with a distinct pattern per code, and Untouched compares the loaded
 * font with it to tell which codes BuildGlyphs or BuildLogo replaced. Both work through a running
 * index into GlyphCodes that starts at 1 and moves on only when a picture has been placed. The
 * adapter kind decides the cell height and whether anything is loaded at all.
 */
#include <vector>

#include "display_fixture.h"

namespace velmarik {
namespace {

class GlyphsTest : public DisplayTest {
  protected:
    void SetUp() override {
        // A base font in which every glyph is recognisable, to see which ones the cutting replaced.
        Font base;
        // Row k of a glyph holds code ^ k, so two different codes differ in every row and a
        // misplaced glyph cannot pass for the right one.
        for (int code = 0; code < 256; ++code)
            for (int k = 0; k < kMaxCellHeight; ++k)
                base.Glyphs[static_cast<std::size_t>(code)][static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(code ^ k);
        InstallBaseFont(p, base);
    }
    const std::array<std::uint8_t, kMaxCellHeight>& Glyph(int code) const {
        return p.Video.Loaded.Glyphs[static_cast<std::size_t>(code)];
    }
    // Holds only while the loaded glyph equals the base font in all rows.
    bool Untouched(int code) const {
        return Glyph(code) == p.Video.Base.Glyphs[static_cast<std::size_t>(code)];
    }
};

// The ranges hold 40 and 20 codes, 60 in all. Code 225, the sharp s in the German texts, lies
// between them and keeps its base glyph.
bool IsGlyphCode(int code) {
    return (code >= 128 && code <= 167) || (code >= 226 && code <= 245);
}

TEST_F(GlyphsTest, OnAVgaAllSixtyCodesHoldTheGlyphsAndNothingElseChanges) {
    // The result is the next free index, so 61 means that all 60 slots were used.
    EXPECT_EQ(BuildGlyphs(p), 61);
    EXPECT_EQ(p.Video.CellWidth, 8);
    EXPECT_EQ(p.Video.HorizontalPanning, 0);
    for (int code = 0; code < 256; ++code) {
        if (!IsGlyphCode(code)) {
            EXPECT_TRUE(Untouched(code)) << code;
        }
    }
    // Every glyph is the cut of its picture: pawn, knight, bishop, rook, queen, king, 2 rows of 5 each.
    const int kinds[] = {kPawn, kKnight, kBishop, kRook, kQueen, kKing};
    for (int n = 0; n < 6; ++n) {
        const PiecePicture& picture = PiecePictures[static_cast<std::size_t>(kinds[n])];
        for (int g = 0; g < 10; ++g) {
            // GlyphCodes is used from index 1, with ten entries per piece. For the knight (n = 1)
            // and g = 7 the index is 18, which is code 145.
            const int code = GlyphCodes[static_cast<std::size_t>(n * 10 + g + 1)];
            // Glyphs are numbered along the upper row first: g = 7 gives i = 1, j = 2, so picture
            // rows 16 to 31 and columns 16 to 23.
            const int i = g / 5, j = g % 5;
            for (int k = 0; k < 16; ++k) {
                std::uint8_t want = 0;
                // The leftmost pixel goes into the highest bit. The shift binds tighter than the
                // OR, so no brackets are needed around it.
                for (int l = 0; l < 8; ++l)
                    if (picture[static_cast<std::size_t>(i * 16 + k)][static_cast<std::size_t>(j * 8 + l)] !=
                        ' ')
                        want = static_cast<std::uint8_t>(want | 0x80 >> l);
                ASSERT_EQ(Glyph(code)[static_cast<std::size_t>(k)], want) << "code " << code << " row " << k;
            }
        }
    }
}

TEST_F(GlyphsTest, GlyphCodesRunFrom128To167And226To245) {
    EXPECT_EQ(GlyphCodes[1], 128);
    EXPECT_EQ(GlyphCodes[40], 167);
    EXPECT_EQ(GlyphCodes[41], 226);
    EXPECT_EQ(GlyphCodes[60], 245);
}

TEST_F(GlyphsTest, FrameGlyphsAreSolidWithAOnePixelGroove) {
    BuildGlyphs(p);
    // Per glyph and pixel row: the byte, with bit 7 the leftmost pixel.
    auto rows = [](auto rule) {
        std::array<std::uint8_t, 16> r{};
        for (int k = 0; k < 16; ++k) r[static_cast<std::size_t>(k)] = rule(k);
        return r;
    };
    struct Case {
        int Code;
        std::array<std::uint8_t, 16> Want;
    };
    // The edges are glyphs of the bishop and the corners glyphs of the pawn. In a corner the
    // groove turns: glyph 128 is solid down to row 12, clears pixels 4 to 7 in row 13 (0xF0), then
    // only pixel 4 (0xF7), meeting the top edge on its right and the left edge below.
    const Case cases[] = {
        {157, rows([](int k) { return k == 13 ? 0x00 : 0xFF; })},  // top edge
        {153, rows([](int k) { return k == 2 ? 0x00 : 0xFF; })},   // bottom edge
        {148, rows([](int) { return 0xF7; })},                     // left edge: column 4 clear
        {152, rows([](int) { return 0xEF; })},                     // right edge: column 3 clear
        {128, rows([](int k) { return k <= 12   ? 0xFF
                                      : k == 13 ? 0xF0
                                                : 0xF7; })},
        {132, rows([](int k) { return k <= 12   ? 0xFF
                                      : k == 13 ? 0x0F
                                                : 0xEF; })},
        {133, rows([](int k) { return k <= 1   ? 0xF7
                                      : k == 2 ? 0xF0
                                               : 0xFF; })},
        {137, rows([](int k) { return k <= 1   ? 0xEF
                                      : k == 2 ? 0x0F
                                               : 0xFF; })},
    };
    for (const Case& c : cases) EXPECT_EQ(Glyph(c.Code), c.Want) << "glyph " << c.Code;
    // The frame table must name the same eight codes whose pixels were checked above.
    const FrameCharSet f = FrameChars;
    EXPECT_EQ((std::array<int, 8>{f.TopLeft, f.TopRight, f.BottomLeft, f.BottomRight, f.Top, f.Left, f.Right,
                                  f.Bottom}),
              (std::array<int, 8>{128, 132, 133, 137, 157, 148, 152, 153}));
}

TEST(PiecePictures, FiguresStandWhereTheirPicturesSay) {
    struct Case {
        int Kind, Left, Right, Top;
    };
    const Case cases[] = {{kKing, 3, 36, 2},   {kQueen, 3, 36, 4},  {kRook, 8, 31, 5},
                          {kBishop, 8, 31, 3}, {kKnight, 6, 34, 3}, {kPawn, 9, 30, 8}};
    for (const Case& c : cases) {
        const PiecePicture& picture = PiecePictures[static_cast<std::size_t>(c.Kind)];
        // In these two pictures columns 0 to 7 and 32 to 39 hold frame pixels, which would widen
        // the measured figure, so the scan is limited to columns 8 to 31.
        const bool framed = c.Kind == kBishop || c.Kind == kPawn;  // outer columns are frame glyphs
        // The start values lie outside the picture, so the first pixel found replaces all four.
        int left = 99, right = -1, top = 99, bottom = -1;
        for (int y = 0; y < 32; ++y) {
            ASSERT_EQ(picture[static_cast<std::size_t>(y)].size(), 40u);
            for (int x = framed ? 8 : 0; x < (framed ? 32 : 40); ++x) {
                if (picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == ' ') continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        EXPECT_EQ(left, c.Left) << c.Kind;
        EXPECT_EQ(right, c.Right) << c.Kind;
        EXPECT_EQ(top, c.Top) << c.Kind;
        // All figures share a base line at row 29, and none starts above row 2. That leaves them
        // whole when an EGA shows only rows 2 to 29.
        EXPECT_EQ(bottom, 29) << c.Kind;
    }
}

TEST_F(GlyphsTest, AnyNonBlankCharacterIsSetAndAShortPictureIsCentred) {
    // 9 rows of 8 on 16-row cells: one glyph, (16 - 9) div 2 = 3 blank rows above.
    std::vector<std::string_view> picture(9, "x.#oo  *");
    int nextCode = 5;
    BuildLogo(p, picture, 9, nextCode);
    EXPECT_EQ(nextCode, 6);
    const auto& g = Glyph(GlyphCodes[5]);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(g[static_cast<std::size_t>(k)], k >= 3 && k < 12 ? 0xF9 : 0x00) << k;
}

TEST_F(GlyphsTest, APictureTooLargeIsSkippedWithAMessage) {
    std::vector<std::string_view> picture(
        100,
        std::string_view("oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo"));
    int nextCode = 1;
    // Rounded up, 100 rows need 7 cells of 16, and 80 columns need 10 cells: 70 glyphs against 60
    // codes.
    BuildLogo(p, picture, 100, nextCode);  // 7 rows of 10 glyphs
    EXPECT_EQ(nextCode, 1);
    EXPECT_EQ(Text(1, 1, 43), "Error: Logo en BuildLogo demasiado grande! ");
    EXPECT_TRUE(Untouched(128));
    // Nor may a picture run past the last code.
    nextCode = 55;
    BuildLogo(p, PiecePictures[kPawn], 32, nextCode);
    EXPECT_EQ(nextCode, 55);
    EXPECT_EQ(Text(2, 1, 6), "Error:");
}

TEST_F(GlyphsTest, WithoutEgaOrVgaEachPictureSaysSoOnALineOfItsOwn) {
    SetAdapter(p, AdapterKind::kNone);
    EXPECT_EQ(DetectAdapter(p), kAdapterNone);
    // No picture is placed, so the index comes back as it started. Each of the six attempts writes
    // its own message.
    EXPECT_EQ(BuildGlyphs(p), 1);
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(Text(row, 1, 42), "Error: No hay tarjeta EGA o VGA instalada!");
    EXPECT_EQ(Text(7, 1, 5), "     ");
    for (int code = 0; code < 256; ++code) EXPECT_TRUE(Untouched(code));
    EXPECT_EQ(p.Video.CellWidth, 9);
}

TEST_F(GlyphsTest, OnAnEgaThePicturesAreCutToTwoRowsOf14) {
    SetAdapter(p, AdapterKind::kEga);
    EXPECT_EQ(DetectAdapter(p), kAdapterEga);
    EXPECT_EQ(BuildGlyphs(p), 61);
    EXPECT_EQ(p.Video.CellWidth, 9);  // the 8-dot switch is for a VGA
    // The king's upper middle glyph shows picture rows 2-15, its lower one rows 16-29.
    const PiecePicture& king = PiecePictures[kKing];
    // Two cells of 14 rows show 28 of the 32 picture rows, leaving out two at the top and two at
    // the bottom. Codes 238 and 243 are the third glyphs of the king's upper and lower rows, which
    // cover columns 16 to 23.
    for (int k = 0; k < 14; ++k) {
        for (int half = 0; half < 2; ++half) {
            std::uint8_t want = 0;
            for (int l = 0; l < 8; ++l)
                if (king[static_cast<std::size_t>(2 + half * 14 + k)][static_cast<std::size_t>(16 + l)] !=
                    ' ')
                    want = static_cast<std::uint8_t>(want | 0x80 >> l);
            EXPECT_EQ(Glyph(half == 0 ? 238 : 243)[static_cast<std::size_t>(k)], want) << k;
        }
    }
}

TEST_F(GlyphsTest, BuildGlyphsClearsTheScreenFirst) {
    p.Screen.At(40, 12) = Cell{'X', 0x4F};
    BuildGlyphs(p);
    EXPECT_EQ(Char(40, 12), ' ');
}

}  // namespace
}  // namespace velmarik
