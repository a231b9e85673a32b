// How a text-screen cell looks in a terminal: the character (code page 437 as Unicode, the piece glyphs
// as chess figures or as block art from their bitmaps, the frame glyphs as solid bands) and the colours
// (the 16 text colours in true colour, or the nearest of 256, 16 or 8 terminal colours).
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace velmarik {

// Where a code of the loaded piece glyphs sits in its piece: PieceKind (1 king .. 6 pawn), the glyph row
// (0 upper, 1 lower) and column (0-4). Kind 0 for codes that are no piece glyph, and for the eight frame
// glyphs, which no piece uses.
struct PieceGlyphPlace {
    int Kind = 0, Row = 0, Column = 0;
    friend bool operator==(const PieceGlyphPlace&, const PieceGlyphPlace&) = default;
};
PieceGlyphPlace PieceGlyphOf(std::uint8_t code);
bool IsFrameGlyph(std::uint8_t code);

// The cell of its 5 x 2 square where a figure stands: the middle of the lower row.
inline constexpr int kFigureRow = 1, kFigureColumn = 2;
// The chess figure for a PieceKind (1-6), in its solid form: the colour comes from the cell.
char32_t ChessFigure(int kind);
// The variation selector that asks for the text presentation (U+FE0E) after a character that also has
// an emoji form, which terminals draw two cells wide and in colours of its own; 0 after any other.
// Of the figures only the pawn (U+265F) has one.
char32_t TextPresentationSelector(char32_t ch);

// Block art: the glyph's 8 x height pixels as 2 x 2 quadrants, each set when at least half its pixels
// are; the Unicode quadrant character (a blank for none, the full block for all four).
int QuadrantMask(const std::array<std::uint8_t, kMaxCellHeight>& glyph, int height);
char32_t QuadrantChar(int mask);

enum class PieceStyle : std::uint8_t { kFigures, kBlocks };

// What a terminal cell shows: a character in the foreground colour on the background colour (0-15 each;
// a solid band is a blank whose background is the glyph's foreground).
struct TerminalCell {
    char32_t Char = U' ';
    int Foreground = 7, Background = 0;
    bool Blink = false;
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};
// `glyphsLoaded`: the program has loaded its piece glyphs into the font (until then, and after the text
// mode is set afresh, their codes are ordinary characters). `ascii` is for a terminal without Unicode:
// figures become piece letters, other characters outside ASCII a dot.
TerminalCell TerminalCellOf(Cell cell, const Font& font, PieceStyle style, bool glyphsLoaded, bool ascii);

// The glyphs a host of characters (the terminal, the Windows console) last drew from. The program's own
// glyphs, loaded over codes 128-245, make pieces and frames of those codes; the base font's leave them
// characters.
struct ShownGlyphs {
    GlyphTable Glyphs{};
    bool Loaded =
        false;  // some code from 128 to 245 differs from the base font: TerminalCellOf's glyphsLoaded
};
// Takes the platform's loaded glyphs into `shown`; true when they changed since the last call (or were
// never taken), so that every cell is drawn anew.
bool TakeGlyphs(ShownGlyphs& shown, const Platform& p);

// The terminal colour number for a text colour (0-15) on a terminal with `colours` colours: direct RGB
// when it has 2^24, else the nearest of xterm's 256 (from the colour cube and the grey ramp), else the
// ANSI order of 16 or, on 8, of the colour without its intensity.
int TerminalColour(int textColour, int colours);

}  // namespace velmarik
