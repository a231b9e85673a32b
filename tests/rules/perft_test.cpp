/*
 * Checks Perft's node counts against a table of known totals, and checks the table again with a
 * recursive count that tests each generated move for legality by itself. CheckCounts splits the
 * table's depths into a quick and a deep run by node count, while PlainCount repeats depth 3 only.
 * One Position serves several depths, so a count must leave the board and Ply as it found them.
 */
#include "rules/perft.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

struct PerftCase {
    const char* fen;
    std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

// The published counts.
const PerftCase kCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281, 4865609, 119060324}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {48, 2039, 97862, 4085603, 193690690}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624, 11030083}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333, 15833292}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379, 2103487}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890, 3894594}},
};

// Counts up to this many nodes run in the normal suite; the rest are the slow test's.
constexpr std::uint64_t kQuickNodes = 1000000;

void CheckCounts(bool deep) {
    for (const PerftCase& c : kCases) {
        Position pos = test::FromFen(c.fen);
        for (std::size_t d = 0; d < c.counts.size(); ++d) {
            // From the initial position, depth 4 (197281 nodes) runs when deep is false and depth
            // 5 (4865609) when it is true.
            if ((c.counts[d] > kQuickNodes) != deep) continue;
            const Position before = pos;
            EXPECT_EQ(Perft(pos, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
            test::ExpectSameBoard(pos, before);
            EXPECT_EQ(pos.Ply, before.Ply);
        }
    }
}

TEST(Perft, PublishedCounts) {
    CheckCounts(false);
}

TEST(PerftSlow, PublishedCountsDeep) {
    CheckCounts(true);
}

TEST(Perft, DepthZeroIsOneNodeAndTooDeepIsNone) {
    Position pos = test::Initial();
    EXPECT_EQ(Perft(pos, 0), 1u);
    EXPECT_EQ(Perft(pos, 32), 0u);  // the line would run past the history
}

// The same tree counted with the plain legality test on every move, the check context left aside.
std::uint64_t PlainCount(Position& pos, int depth) {
    if (depth == 0) return 1;
    MoveBuffer buffer;
    const int count = GenerateMoves(pos, pos.Ply - 1, buffer);
    const std::vector<Move> moves(buffer.begin(), buffer.begin() + count);
    std::uint64_t nodes = 0;
    for (const Move& m : moves) {
        if (LeavesKingInCheck(pos, m)) continue;
        // The recursive call generates with Ply - 1, which is this slot once Ply is raised; en
        // passant and castling depend on it.
        pos.GameHistory[pos.Ply] = m;
        ApplyMove(pos, m, 0);
        std::swap(pos.SideToMove, pos.Opponent);
        ++pos.Ply;
        nodes += PlainCount(pos, depth - 1);
        // Undone in reverse order, so the next move in the list meets the same side, ply and
        // board.
        --pos.Ply;
        std::swap(pos.SideToMove, pos.Opponent);
        ApplyMove(pos, m, 1);
    }
    return nodes;
}

TEST(Perft, PlainLegalityTestGivesTheSameCounts) {
    for (const PerftCase& c : kCases) {
        Position pos = test::FromFen(c.fen);
        // PlainCount expects Ply one past the last move made, since it passes Ply - 1 to
        // GenerateMoves.
        ++pos.Ply;
        const std::uint64_t plain = PlainCount(pos, 3);
        --pos.Ply;
        EXPECT_EQ(plain, c.counts[2]) << c.fen;
    }
}

}  // namespace
}  // namespace velmarik
