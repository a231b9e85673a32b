// Moves and squares in UCI coordinates ("e2e4", "e7e8q"), as the UCI mode and perft write and read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/position.h"

namespace velmarik {

std::string SquareName(Square square);  // "e4"; "-" off the board
// "e4" -> 0x34; nullopt for anything else.
std::optional<Square> ParseSquare(std::string_view text);
// The square index (rank * 16 + file) of an upper-case file letter "A"-"H" and a rank digit "1"-"8", as the
// game's entry and position files write squares; -1 for anything else.
int SquareFromText(char fileLetter, char rankDigit);

// "e2e4", promotions with the piece letter ("e7e8q"), castling as the king's move ("e1g1"); "0000" for a
// move without a piece (the NullMove).
std::string MoveToUci(const Move& move);

// The legal move of the position at the game level that `text` names, or nullopt when the text is no
// coordinate move or names no legal move. A promotion needs its letter.
std::optional<Move> ParseUciMove(Position& pos, std::string_view text);

}  // namespace velmarik
