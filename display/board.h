// The board on the left of the screen: 8 x 8 squares of 5 columns by 2 rows, pieces drawn with the
// glyph strings, kept in step with the Board by redrawing only the squares that changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "display/display_state.h"
#include "platform/platform.h"
#include "rules/position.h"

namespace velmarik {

struct PieceGlyphRow {
    int Offset;
    std::string_view Text;
};
// [PieceKind][glyph row 0 upper, 1 lower]
extern const std::array<std::array<PieceGlyphRow, 2>, 7> PieceGlyphs;
// The order in which DrawBoard blanks the squares: a spiral from a1 inwards.
extern const std::array<Square, 64> SquareSpiral;

inline constexpr int kDarkSquareColour = 6;
inline constexpr int kLightSquareColour = 7;
inline constexpr int kWhitePieceColour = 15;
inline constexpr int kBlackPieceColour = 0;

// Top-left cell (from 1) of a square as drawn, after the mirroring of a flipped board.
int SquareColumn(const DisplayState& d, Square square);
int SquareRow(const DisplayState& d, Square square);

// The square drawn at a cell, where a click lands: the inverse of SquareColumn and SquareRow over the
// squares' 5 x 2 cells; nullopt outside the board's 40 x 16 cells.
std::optional<Square> SquareAtCell(const DisplayState& d, int column, int row);
void PlaceOnSquare(Platform& p, const DisplayState& d, Square square, int dx, int dy);
void WriteOnSquare(Platform& p, const DisplayState& d, Square square, int dx, int dy, std::string_view text);
void DrawEmptySquare(Platform& p, const DisplayState& d, Square square);
void DrawPiece(Platform& p, const DisplayState& d, Square square, PieceKind kind, Colour colour);
// Blanks every square (the whole screen first when fullRedraw is set, which it clears); the caller
// follows with UpdateBoard.
void DrawBoard(Platform& p, DisplayState& d, bool& fullRedraw);
void UpdateBoard(Platform& p, DisplayState& d, const Position& pos);
// Toggles the mark of a square: the XOR with 77h on its attribute bytes.
void HighlightSquare(Platform& p, const DisplayState& d, Square square);
void ShowSquareValue(Platform& p, const DisplayState& d, Square square, int value);

}  // namespace velmarik
