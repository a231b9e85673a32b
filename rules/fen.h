// Forsyth-Edwards Notation in and out. The rules keep castling rights and en passant only in the game
// history, so reading a FEN turns its fields into history and the denial mask, and writing derives them back.
#pragma once

#include <string>
#include <string_view>

#include "rules/position.h"

namespace velmarik {

inline constexpr std::string_view kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sets up `pos` at the game level (Ply = -1) from a FEN of four to six fields. On failure returns false,
// leaves `pos` untouched and puts a message naming the fault into `error`.
// - An en passant square becomes the opponent's double step as GameHistory[-1].
// - A castling right the FEN leaves out while king and rook stand at home goes into CastlingDenied; a right
//   it claims without king and rook at home is refused.
// - The fullmove number sets PlyCount (two per move, plus one with black to move); 0, as puzzle files write
//   it, reads as 1. The halfmove clock becomes HalfmovesBeforeHistory, which FiftyMoveCount adds when its
//   run reaches back to the first move of the history.
// - Refused as well: not exactly one king per colour, more than 16 pieces of a colour, the side not to move
//   in check. Pawns on the first or last rank are allowed.
bool SetFromFen(Position& pos, std::string_view fen, std::string& error);

// The FEN of a position at the game level (Ply = index of the last move played): castling from
// CastlingRights, en passant from a last move that was a double step, the halfmove clock from
// FiftyMoveCount, the fullmove number from PlyCount.
std::string ToFen(const Position& pos);

}  // namespace velmarik
