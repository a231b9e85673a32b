// Move notation: six characters of long algebraic notation with the German piece letters.
#pragma once

#include <string>

#include "rules/position.h"

namespace velmarik {

// Be2-e4, Sg1xf3, " 0-0  ", "0-0-0 "; six blanks for the NullMove.
std::string MoveText(const Move& move);
// As MoveText, but White's castling is written as the king move (Ke1-g1, Ke1-c1).
std::string PrinterMoveText(const Move& move);

}  // namespace velmarik
