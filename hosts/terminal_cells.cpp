/*
 * Turns a text-mode cell into a character, two colours and a blink flag that a terminal can show.
 * TakeGlyphs comes first, as it finds out whether the picture codes hold loaded glyphs;
 * TerminalCellOf then draws such a code as quadrants, a band or a chess figure, and other codes
 * through code page 437. TerminalColour maps the resulting text colours to the terminal's own
 * numbering.
 */
#include "hosts/terminal_cells.h"

#include "platform/cp437.h"
#include "platform/render.h"

namespace velmarik {

namespace {

// The pictures take the glyph codes 128-167, 226-245 in this order, ten each (two rows of five).
constexpr Indexed<int, 6> kCutOrder{6, 5, 4, 3, 2, 1};  // pawn, knight, bishop, rook, queen, king
// The left and right end cells of both rows in the first and third pictures: 148 is position 20,
// so picture 2, row 0, column 0.
constexpr std::array<std::uint8_t, 8> kFrameGlyphs{128, 132, 133, 137, 148, 152, 153, 157};

// White and black figures alike in the solid form; the cell's foreground gives the side.
constexpr Indexed<char32_t, 7> kFigures{U' ',      U'\u265A', U'\u265B', U'\u265C',
                                        U'\u265D', U'\u265E', U'\u265F'};
// German initials in the order of kFigures: König, Dame, Turm, Läufer, Springer, Bauer.
constexpr Indexed<char, 7> kPieceLetters{' ', 'K', 'D', 'T', 'L', 'S', 'B'};

// Indexed by the mask of set quadrants: 1 top left, 2 top right, 4 bottom left, 8 bottom right.
constexpr Indexed<char32_t, 16> kQuadrants{U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C',
                                           U'\u259E', U'\u259B', U'\u2597', U'\u259A', U'\u2590', U'\u259C',
                                           U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

// Joins the two code runs into positions 0-59: 167 gives 39 and 226 gives 40. Other codes give -1.
int GlyphPosition(std::uint8_t code) {
    if (code >= 128 && code <= 167) return code - 128;
    if (code >= 226 && code <= 245) return code - 226 + 40;
    return -1;
}

int Squared(int v) {
    return v * v;
}

int Distance(const Rgb& a, int r, int g, int b) {
    return Squared(a.R - r) + Squared(a.G - g) + Squared(a.B - b);
}

}  // namespace

bool IsFrameGlyph(std::uint8_t code) {
    for (std::uint8_t f : kFrameGlyphs)
        if (f == code) return true;
    return false;
}

// For example 233 is position 47: picture 4 is kind 2, the queen, and 7 within it is row 1, column
// 2.
PieceGlyphPlace PieceGlyphOf(std::uint8_t code) {
    const int position = GlyphPosition(code);
    if (position < 0 || IsFrameGlyph(code)) return {};
    const int within = position % 10;
    return {kCutOrder[position / 10], within / 5, within % 5};
}

char32_t ChessFigure(int kind) {
    return kind >= 1 && kind <= 6 ? kFigures[kind] : U' ';
}

// U+265F also has an emoji form, so U+FE0E asks for the text one. For other characters the 0 ends
// the string that Paint builds.
char32_t TextPresentationSelector(char32_t ch) {
    return ch == U'\u265F' ? U'\uFE0E' : 0;
}

int QuadrantMask(const std::array<std::uint8_t, kMaxCellHeight>& glyph, int height) {
    // A height of 1 would leave the upper half without pixels, and 0 >= 0 would set its quadrants;
    // one above the maximum would read past the glyph.
    if (height < 2 || height > kMaxCellHeight) return 0;
    const int half = height / 2;
    int counts[4] = {0, 0, 0, 0};
    for (int k = 0; k < height; ++k) {
        const std::uint8_t bits = glyph[ToSize(k)];
        const int lower = k < half ? 0 : 2;
        counts[lower] += __builtin_popcount(bits & 0xF0u);
        counts[lower + 1] += __builtin_popcount(bits & 0x0Fu);
    }
    const int upperPixels = half * 4, lowerPixels = (height - half) * 4;
    int mask = 0;
    // Half the pixels are enough: at height 14 a quadrant has 28, so 14 set it.
    if (2 * counts[0] >= upperPixels) mask |= 1;
    if (2 * counts[1] >= upperPixels) mask |= 2;
    if (2 * counts[2] >= lowerPixels) mask |= 4;
    if (2 * counts[3] >= lowerPixels) mask |= 8;
    return mask;
}

char32_t QuadrantChar(int mask) {
    return kQuadrants[mask & 15];
}

TerminalCell TerminalCellOf(Cell cell, const Font& font, PieceStyle style, bool glyphsLoaded, bool ascii) {
    TerminalCell t;
    t.Foreground = Foreground(cell.Attr);
    t.Background = Background(cell.Attr);
    t.Blink = (cell.Attr & 0x80) != 0;
    const std::uint8_t code = cell.Char;
    const bool glyph = glyphsLoaded && GlyphPosition(code) >= 0;
    if (glyph && style == PieceStyle::kBlocks) {
        const int mask = QuadrantMask(font.Glyphs[code], font.Height);
        // A full cell becomes a blank on its foreground colour, the form in which Paint recognises
        // a solid band on terminals with few colours.
        if (mask == 15) {
            t.Background = t.Foreground;
        } else {
            t.Char = ascii ? (mask == 0 ? U' ' : U'#') : QuadrantChar(mask);
        }
        return t;
    }
    if (glyph && IsFrameGlyph(code)) {
        t.Background = t.Foreground;  // a solid band; the blank shows the background
        return t;
    }
    if (glyph) {
        const PieceGlyphPlace place = PieceGlyphOf(code);
        // One cell of each picture carries the figure; the others stay blank, or the piece would
        // appear several times.
        if (place.Row == kFigureRow && place.Column == kFigureColumn)
            t.Char = ascii ? static_cast<char32_t>(kPieceLetters[place.Kind]) : ChessFigure(place.Kind);
        return t;
    }
    char32_t ch = code == 0 ? U' ' : CodePage437[code];
    if (ch == 0xA0) ch = U' ';
    if (ascii && ch > 0x7E) ch = U'.';
    t.Char = ch;
    return t;
}

int TerminalColour(int textColour, int colours) {
    textColour &= 15;
    const Rgb& rgb = TextPalette[ToSize(textColour)];
    if (colours >= 0x1000000) return rgb.R << 16 | rgb.G << 8 | rgb.B;
    if (colours >= 256) {
        // xterm's colours 16-231 are a 6 x 6 x 6 cube, 232-255 a grey ramp from 8 in steps of 10.
        constexpr Indexed<int, 6> levels{0, 95, 135, 175, 215, 255};
        int best = 16, bestDistance = 1 << 30;
        for (int i = 16; i < 256; ++i) {
            int r, g, b;
            if (i < 232) {
                r = levels[(i - 16) / 36];
                g = levels[(i - 16) / 6 % 6];
                b = levels[(i - 16) % 6];
            } else {
                r = g = b = 8 + 10 * (i - 232);
            }
            const int d = Distance(rgb, r, g, b);
            // On a tie the lower number stays. A colour of (170, 0, 0) is nearest to (175, 0, 0),
            // which is 16 + 3 * 36 = 124.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }
    // The text colours have blue in bit 0 and red in bit 2, the ANSI colours the other way round.
    const int ansi = (textColour & 10) | (textColour & 1) << 2 | (textColour & 4) >> 2;
    // Light red, 12, becomes 8 + 1 = 9, or 1 with eight colours, where Paint makes up for the lost
    // brightness of a foreground with bold.
    return colours >= 16 ? ansi : ansi & 7;
}

bool TakeGlyphs(ShownGlyphs& shown, const Platform& p) {
    const Font& font = p.Video.Loaded;
    if (font.Glyphs == shown.Glyphs) return false;
    shown.Glyphs = font.Glyphs;
    shown.Loaded = false;
    // Loaded is worked out afresh by comparison with the base font, so it turns false again when
    // the built-in glyphs return.
    for (int code = 128; code < 246; ++code)
        if (font.Glyphs[code] != p.Video.Base.Glyphs[code]) shown.Loaded = true;
    return true;
}

}  // namespace velmarik
