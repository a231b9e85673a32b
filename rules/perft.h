// Counting the legal move tree: the rules' correctness and speed check.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "rules/position.h"

namespace velmarik {

// The number of leaves of the legal move tree of `depth` plies from a position at the game level (Ply =
// index of the last move played); depth 0 counts 1. The moves come from GenerateMoves and are filtered
// with LeavesKingInCheck; the history entries above Ply serve as the line, as in the search, so
// Ply + depth must stay within the history (depth up to 31 from Ply = -1; 0 is returned otherwise). The
// position is left as it was.
std::uint64_t Perft(Position& pos, int depth);
// velmarik perft DEPTH [FEN]; returns the exit code.
int RunPerftCommand(std::span<const std::string_view> args);

}  // namespace velmarik
