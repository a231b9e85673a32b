// Positions with one winning (or saving) move that the search must find at a modest depth, and the
// bench signature.
#include <gtest/gtest.h>

#include "search/bench.h"
#include "search_fixture.h"

namespace velmarik::search_test {
namespace {

TEST(TacticsTest, FindsTheOnlyGoodMove) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
        const char* move;
    };
    const Case cases[] = {
        {"skewer on the file", "3q4/8/8/8/3k4/8/8/R3K3 w - - 0 1", 4, "a1d1"},
        {"skewer on the rank", "r3k3/8/8/8/8/8/8/4K2R w - - 0 1", 4, "h1h8"},
        {"back-rank mate against a queen", "6k1/pp3ppp/8/8/8/8/1q3PPP/2R3K1 w - - 0 1", 3, "c1c8"},
        {"fork that saves the game", "2q1k3/8/8/1N6/8/8/8/4K3 w - - 0 1", 4, "b5d6"},
        {"mate in two", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 5, "a1a6"},
    };
    for (const Case& c : cases) {
        SearchSetup s(c.fen);
        s.Search(c.depth);
        EXPECT_EQ(Uci(s.Results.BestLine[0]), c.move) << c.name << " (score " << s.Results.BestScore << ")";
    }
}

// A change of this figure is a change of the search (or of the evaluation it runs on): make it on purpose.
TEST(BenchTest, NodeTotalIsTheSearchSignature) {
    std::uint64_t sum = 0;
    std::uint64_t entered = 0;
    int positions = 0;
    const BenchTotals totals = RunBench(4, [&](const BenchResult& r) {
        EXPECT_TRUE(r.Error.empty()) << r.Number << ": " << r.Error;
        sum += r.Nodes;
        entered += r.Entered;
        ++positions;
    });
    EXPECT_EQ(totals.Nodes, 878068u);
    EXPECT_EQ(sum, totals.Nodes);
    // The nodes the search went into, the root's included: fewer than the moves it prepared.
    EXPECT_EQ(totals.Entered, 319047u);
    EXPECT_EQ(entered, totals.Entered);
    EXPECT_EQ(positions, static_cast<int>(BenchPositions().size()));
}

}  // namespace
}  // namespace velmarik::search_test
