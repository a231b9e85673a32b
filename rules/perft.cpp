// perft: the legal move tree counted with the game-level generator and the legality filter.
#include "rules/perft.h"

#include <utility>

#include "rules/board_ops.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

void PlayLineMove(Position& pos, const Move& move) {
    pos.GameHistory[pos.Ply] = move;
    ApplyMove(pos, move, 0);
    std::swap(pos.SideToMove, pos.Opponent);
    ++pos.Ply;
}

void TakeBackLineMove(Position& pos, const Move& move) {
    --pos.Ply;
    std::swap(pos.SideToMove, pos.Opponent);
    ApplyMove(pos, move, 1);
}

// Inside the line GameHistory[Ply - 1] is the last move made, as GenerateMoves expects. The moves of the
// last ply are only counted, not played, and most of them without a list.
std::uint64_t CountLine(Position& pos, int depth) {
    const CheckContext context = MakeCheckContext(pos);
    if (depth == 1) return static_cast<std::uint64_t>(CountLegalMoves(pos, pos.Ply - 1, context));
    MoveBuffer moves;
    const int n = GenerateMoves(pos, pos.Ply - 1, moves);
    std::uint64_t nodes = 0;
    for (const Move& move : moves.First(n)) {
        if (LeavesKingInCheck(pos, move, context)) continue;
        PlayLineMove(pos, move);
        nodes += CountLine(pos, depth - 1);
        TakeBackLineMove(pos, move);
    }
    return nodes;
}

}  // namespace

std::uint64_t Perft(Position& pos, int depth) {
    return PerftRootMoves(pos, depth, nullptr);
}

std::uint64_t PerftRootMoves(Position& pos, int depth,
                             const std::function<void(const Move&, std::uint64_t)>& onRootMove) {
    if (depth <= 0) return 1;
    if (pos.Ply + depth > kHistoryHigh) return 0;  // the line would not fit the history
    MoveBuffer roots;
    const int n = GenerateLegalMoves(pos, roots);
    std::uint64_t total = 0;
    ++pos.Ply;  // into the line, as Perft does
    for (const Move& move : roots.First(n)) {
        std::uint64_t nodes = 1;
        if (depth > 1) {
            PlayLineMove(pos, move);
            nodes = CountLine(pos, depth - 1);
            TakeBackLineMove(pos, move);
        }
        total += nodes;
        if (onRootMove) onRootMove(move, nodes);
    }
    --pos.Ply;
    return total;
}

}  // namespace velmarik
