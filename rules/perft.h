// Counting the legal move tree: the rules' correctness and speed check.
#pragma once

#include <cstdint>
#include <functional>

#include "rules/position.h"

namespace velmarik {

// The number of leaves of the legal move tree of `depth` plies from a position at the game level (Ply =
// index of the last move played); depth 0 counts 1. The moves come from GenerateMoves and are filtered
// with LeavesKingInCheck; the history entries above Ply serve as the line, as in the search, so
// Ply + depth must stay within the history (depth up to 31 from Ply = -1; 0 is returned otherwise). The
// position is left as it was.
std::uint64_t Perft(Position& pos, int depth);
// The same count split by the legal root moves in the generator's order: onRootMove hears each root move
// with its own count; returns the total.
std::uint64_t PerftRootMoves(Position& pos, int depth,
                             const std::function<void(const Move&, std::uint64_t)>& onRootMove);
// The deepest count the history holds from a position at the game level with Ply = -1.
inline constexpr int kMaxPerftDepth = 30;

}  // namespace velmarik
