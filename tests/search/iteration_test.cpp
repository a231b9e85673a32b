// The deepening loop: iteration limits, mate, the time tests, and input while thinking and pondering.
#include <gtest/gtest.h>

#include "search_fixture.h"

namespace velmarik::search_test {
namespace {

// Used where a test needs several iterations: it holds no mate that would end the deepening before
// a limit of 6, and White has more than one legal move, so the shortcut for a forced move stays
// out of play.
constexpr const char* kRookEndgame = "8/5pk1/6p1/7p/R7/6PP/r4PK1/8 w - - 0 1";

// A limit below 1 counts as 1, so the caller gets a move even for 0 or -3. A Piece of 0 in
// BestLine[0] would mean that no move was found.
TEST(DeepeningTest, IterationLimitOfOneOrLessRunsOneIteration) {
    for (int limit : {1, 0, -3}) {
        SearchSetup s(kRookEndgame);
        s.Search(limit);
        EXPECT_EQ(s.Results.IterationDepth, 1) << limit;
        EXPECT_NE(s.Results.BestLine[0].Piece, 0) << limit;
    }
}

TEST(DeepeningTest, RunsToTheLimitAndRestoresThePosition) {
    SearchSetup s(kRookEndgame);
    // A copy, taken because the search makes and takes back its moves on this same Pos; a move
    // left on the board would show up in the comparison below.
    const auto board = s.Pos.Board;
    s.Search(4);
    EXPECT_EQ(s.Results.IterationDepth, 4);
    EXPECT_TRUE(SameBoard(s.Pos.Board, board));
    EXPECT_EQ(s.Pos.Ply, 0);
    EXPECT_EQ(s.Pos.SideToMove, kWhite);
    EXPECT_EQ(s.Game.Polls, 1) << "with no key waiting only the first poll runs, to empty InputLine";
}

TEST(DeepeningTest, MateEndsTheDeepeningInTheIterationThatFindsIt) {
    // Mate in two with a quiet first move.
    constexpr const char* kMateInTwo = "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1";
    SearchSetup s(kMateInTwo);
    s.Search(12);
    // The side to move is mated at ply 3, after Ra1-a6, a reply and the mating move. That node
    // scores 128 * 3 - 32000 = -31616, which is +31616 seen from the root.
    EXPECT_EQ(s.Results.BestScore, 32000 - 128 * 3);
    EXPECT_EQ(Uci(s.Results.BestLine[0]), "a1a6");
    // The iteration is read from the result, not fixed in the test. It has to be above 1, because
    // the second search runs with found - 1 as its limit and a limit of 0 would still run one
    // iteration. A score below 28800 there rules out the 31616 of this mate.
    const int found = s.Results.IterationDepth;
    ASSERT_GT(found, 1);
    EXPECT_LT(found, 12);
    SearchSetup earlier(kMateInTwo);
    earlier.Search(found - 1);
    EXPECT_LT(std::abs(earlier.Results.BestScore), 28800) << "the mate is first seen in iteration " << found;
}

// A timed search completes three iterations even when its allowance is zero or negative at the
// start. The count of 20 covers all first moves of the initial position, so the third iteration
// was not cut off part way.
TEST(DeepeningTest, SpentAllowanceStillRunsThreeIterations) {
    for (double allowance : {0.0, -20.0}) {
        SearchSetup s(kStartFen);
        s.Inputs.Thinking = true;
        s.Inputs.MoveAllowance = allowance;
        s.Game.ClockStep = 1;
        s.Search(10);
        EXPECT_EQ(s.Results.IterationDepth, 3) << allowance;
        EXPECT_EQ(s.Results.RootMovesSearched, 20) << allowance;
    }
}

TEST(DeepeningTest, AllowanceRunningOutInALaterIterationStopsAfterThatRootMove) {
    SearchSetup s(kRookEndgame);
    s.Inputs.Thinking = true;
    s.Inputs.MoveAllowance = 50;
    // The clock jumps by 100, past the allowance of 50, while the count of searched root moves
    // stands at 1. The final count of 2 shows that the search neither drops the iteration nor goes
    // through the remaining root moves.
    s.Game.OnRootMove = [](FakeGame& g) {
        if (g.Results().IterationDepth == 5 && g.Results().RootMovesSearched == 1) g.Clock += 100;
    };
    s.Search(12);
    EXPECT_EQ(s.Results.IterationDepth, 5);
    EXPECT_EQ(s.Results.RootMovesSearched, 2);
    EXPECT_NE(s.Results.BestLine[0].Piece, 0);
}

TEST(DeepeningTest, OneLegalMoveEndsOnceAQuarterOfTheAllowanceHasPassed) {
    // Kh1-h2 is the only move.
    SearchSetup s("6rk/8/8/8/8/8/8/r6K w - - 0 1");
    // A quarter of 16 is 4. With one tick per read and two reads per iteration, iteration 1 stays
    // below that and iteration 2 reaches it. This rule ends the search before the three iterations
    // that other timed searches complete.
    s.Inputs.Thinking = true;
    s.Inputs.MoveAllowance = 16;
    s.Game.ClockStep = 1;  // two reads per iteration: before and after the root move
    s.Search(10);
    EXPECT_EQ(s.Results.RootMovesSearched, 1);
    EXPECT_EQ(s.Results.IterationDepth, 2);
    EXPECT_EQ(Uci(s.Results.BestLine[0]), "h1h2");
}

TEST(DeepeningTest, NodeIntervalHookCanEndTheSearchInAnyIteration) {
    // Asks for the stop on the third call and not again. A fourth call would raise Calls to 4, so
    // the check for 3 also shows that the search ended on the request.
    struct Stopper : FakeGame {
        using FakeGame::FakeGame;
        std::uint64_t Calls = 0;
        bool AtNodeInterval(std::uint64_t) override { return ++Calls == 3; }
    };
    SearchSetup s(kRookEndgame);
    // The hook belongs to a derived game, so this object replaces s.Game and SearchBestMove is
    // called directly instead of through s.Search. Both work on the same position, inputs and
    // results.
    Stopper stopper(s.Pos, s.Inputs, s.Results);
    stopper.NodeInterval = 100;
    s.Inputs.Thinking = true;
    // An allowance this large keeps the time tests out of the way, which leaves the hook as the
    // cause of the stop.
    s.Inputs.MoveAllowance = 1e6;
    const auto board = s.Pos.Board;
    SearchBestMove(s.Pos, s.Eval, s.Results, s.Inputs, stopper, 20);
    EXPECT_EQ(stopper.Calls, 3u);
    EXPECT_LE(s.Results.IterationDepth, 3) << "not cancelled in the first three iterations";
    // With an interval of 100 the third call comes at about 300 nodes; staying under 400 means
    // that less than one further interval was searched.
    EXPECT_LT(s.Results.NodeCount, 400u);
    EXPECT_TRUE(SameBoard(s.Pos.Board, board));
    EXPECT_EQ(s.Pos.Ply, 0);
}

// A stop at the very first check still gets a first iteration searched through: every root move, and the
// iteration reported finished. The interval a hook sets is the distance to its next call.
TEST(DeepeningTest, AStopWaitsForTheFirstIterationAndTheHookSetsItsNextCall) {
    // Requests a stop on every call, from the first one on, and records the node count of each
    // call.
    struct Stopper : FakeGame {
        using FakeGame::FakeGame;
        std::vector<std::uint64_t> Calls;
        int Finished = 0;
        bool AtNodeInterval(std::uint64_t nodes) override {
            Calls.push_back(nodes);
            // Replaces the starting interval of 1. The search has to read the field again after
            // the hook returns, or the calls would keep coming closer together than 7 nodes.
            NodeInterval = 7;
            return true;
        }
        void OnLine(const LineReport& report) override {
            FakeGame::OnLine(report);
            if (report.IterationEnd) ++Finished;
        }
    };
    SearchSetup s(kStartFen);
    Stopper stopper(s.Pos, s.Inputs, s.Results);
    stopper.NodeInterval = 1;
    s.Inputs.Thinking = true;
    s.Inputs.MoveAllowance = 1e6;
    SearchBestMove(s.Pos, s.Eval, s.Results, s.Inputs, stopper, 20);
    EXPECT_EQ(s.Results.IterationDepth, 1);
    EXPECT_EQ(s.Results.RootMovesSearched, 20);
    EXPECT_EQ(stopper.Finished, 1);
    EXPECT_NE(s.Results.BestLine[0].Piece, 0);
    EXPECT_GE(s.Results.SelectiveDepth, 1);
    // Two calls are needed for the loop below to compare anything. They also show that the hook is
    // still called in the first iteration after its request to stop has been put off.
    ASSERT_GE(stopper.Calls.size(), 2u);
    for (std::size_t i = 1; i < stopper.Calls.size(); ++i)
        EXPECT_GE(stopper.Calls[i] - stopper.Calls[i - 1], 7u);
}

TEST(InputWhileThinkingTest, SpielIsDroppedEarlyAndObeyedLater) {
    struct Case {
        int iteration;
        bool playBestNow;   // "Spiel"; otherwise another command
        int expectedDepth;  // with a limit of 6
        int expectedClears;
    };
    // "Spiel" in iteration 2 has no effect and the search reaches its limit of 6; in iteration 5
    // it ends the search there. Another command in iteration 5 is cleared once and the search
    // carries on to 6.
    for (const Case& c : {Case{2, true, 6, 0}, Case{5, true, 5, 0}, Case{5, false, 6, 1}}) {
        SearchSetup s(kRookEndgame);
        s.Inputs.Thinking = true;
        s.Inputs.MoveAllowance = 1e6;
        const auto board = s.Pos.Board;
        s.Game.OnRootMove = [&c](FakeGame& g) {
            if (g.Results().IterationDepth == c.iteration && g.Results().RootMovesSearched == 2) {
                g.Type(SearchEntry{false, false, c.playBestNow, NullMove});
            }
        };
        s.Search(6);
        EXPECT_EQ(s.Results.IterationDepth, c.expectedDepth)
            << "iteration " << c.iteration << " play now " << c.playBestNow;
        EXPECT_EQ(s.Game.Clears, c.expectedClears);
        EXPECT_NE(s.Results.BestLine[0].Piece, 0);
        // The command ran in the game position, and the search put its moves back afterwards.
        EXPECT_EQ(s.Game.PlyAtCommand, -1);
        EXPECT_TRUE(SameBoard(s.Game.BoardAtCommand, board));
        EXPECT_TRUE(SameBoard(s.Pos.Board, board));
        EXPECT_EQ(s.Pos.Ply, 0);
    }
}

// The program played Ra4-a7, expects ...Kg7-f6 and ponders with that reply made.
struct PonderSetup : SearchSetup {
    // The second move of the list is the predicted reply, so it stands in GameHistory[-1] and
    // White is to move. Black's clock runs meanwhile. A ponder hit grants an allowance of 5, which
    // a clock moving one tick per read soon uses up.
    PonderSetup() : SearchSetup("8/5pk1/6p1/7p/R7/6PP/r4PK1/8 w - - 0 1", {"a4a7", "g7f6"}) {
        Inputs.Pondering = true;
        Inputs.ClockSide = kBlack;
        Game.ClockStep = 1;
        Game.AllowanceOnHit = 5;
    }
    // The move is captured by value because the hook runs during the later Search call, when this
    // parameter no longer exists.
    void TypeAtIteration2(const Move& playerMove) {
        Game.OnRootMove = [playerMove](FakeGame& g) {
            if (g.Results().IterationDepth == 2 && g.Results().RootMovesSearched == 1) {
                g.Type(SearchEntry{false, true, false, playerMove});
            }
        };
    }
};

TEST(InputWhilePonderingTest, ThePredictedMoveTurnsTheSearchIntoATimedOne) {
    PonderSetup s;
    const auto board = s.Pos.Board;
    // Copied before the search, since the reply is taken back and made again in that history slot
    // while the command is handled.
    const Move expected = s.Pos.GameHistory[-1];
    const int plyCount = s.Pos.PlyCount;
    s.TypeAtIteration2(expected);
    s.Search(30);
    EXPECT_EQ(s.Game.PlayerMovesPlayed, 1);
    EXPECT_EQ(s.Game.TimeAllocations, 1);
    EXPECT_TRUE(s.Inputs.Thinking);
    EXPECT_FALSE(s.Inputs.Pondering);
    EXPECT_EQ(s.Game.SidesShown, (std::vector<int>{kWhite}));
    EXPECT_GE(s.Results.IterationDepth, 3) << "a timed search runs at least three iterations";
    EXPECT_LT(s.Results.IterationDepth, 30) << "stopped by the new allowance";
    // Ply is -1 in the game position before the search has made a move. Taking back the predicted
    // reply as well leads one ply further, to -2.
    EXPECT_EQ(s.Game.PlyAtCommand, -2) << "the ExpectedReply was taken back for the command";
    EXPECT_TRUE(SameBoard(s.Pos.Board, board));
    EXPECT_EQ(s.Pos.Ply, 0);
    EXPECT_EQ(s.Pos.GameHistory[-1], expected);
    // Taking back the reply and then playing the same move cancel out, so the ply count of the
    // game must not grow.
    EXPECT_EQ(s.Pos.PlyCount, plyCount);
    EXPECT_EQ(s.Pos.GameSide, kWhite);
    EXPECT_NE(s.Results.BestLine[0].Piece, 0);
}

TEST(InputWhilePonderingTest, AnyOtherMoveStopsTheSearch) {
    PonderSetup s;
    const auto board = s.Pos.Board;
    const Move expected = s.Pos.GameHistory[-1];
    // Legal for Black but different from the predicted ...Kg7-f6, so this is no ponder hit and the
    // search must not become a timed one.
    s.TypeAtIteration2(MoveOf(kPawn, "f7", "f5"));
    s.Search(30);
    EXPECT_EQ(s.Results.IterationDepth, 2);
    EXPECT_EQ(s.Game.PlayerMovesPlayed, 0);
    EXPECT_FALSE(s.Inputs.Thinking);
    EXPECT_FALSE(s.Game.Entry().Empty) << "the entry is left for the game";
    EXPECT_TRUE(SameBoard(s.Pos.Board, board)) << "the ExpectedReply is made again";
    EXPECT_EQ(s.Pos.GameHistory[-1], expected);
    EXPECT_EQ(s.Pos.Ply, 0);
}

// An entry that ImmediateCommand deals with itself (an illegal move, MZMove) leaves InputLine empty, and the
// pondering search goes on; one that it leaves stops the search.
TEST(InputWhilePonderingTest, OnlyAnEntryLeftInInputLineStopsTheSearch) {
    struct Case {
        const char* name;
        bool commandEmptiesLine;
        int expectedDepth;  // with a limit of 4
    };
    for (const Case& c : {Case{"illegal move or MZMove", true, 4}, Case{"another command", false, 2}}) {
        PonderSetup s;
        const auto board = s.Pos.Board;
        s.Game.CommandEmptiesLine = c.commandEmptiesLine;
        // Both cases type the same move; they differ in whether the command empties the line. That
        // alone decides between running on to the limit of 4 and stopping in iteration 2.
        s.TypeAtIteration2(MoveOf(kPawn, "f7", "f5"));
        s.Search(4);
        EXPECT_EQ(s.Results.IterationDepth, c.expectedDepth) << c.name;
        EXPECT_EQ(s.Game.Entry().Empty, c.commandEmptiesLine) << c.name;
        EXPECT_EQ(s.Game.PlayerMovesPlayed, 0) << c.name;
        EXPECT_FALSE(s.Inputs.Thinking) << c.name;
        EXPECT_TRUE(SameBoard(s.Pos.Board, board)) << c.name;
        EXPECT_EQ(s.Pos.Ply, 0) << c.name;
    }
}

// Right after a ponder hit the time is tested at once, wherever the search stands; but a timed search still
// finishes its first three iterations.
TEST(InputWhilePonderingTest, PonderHitWithTheAllowanceSpent) {
    struct Case {
        int iteration;  // of the hit
        int expectedDepth;
        bool endsAtTheHit;  // no move is prepared after it
    };
    for (const Case& c : {Case{5, 5, true}, Case{2, 3, false}}) {
        PonderSetup s;
        // A negative allowance is spent as soon as it is granted, so the first time test after the
        // hit already asks for a stop.
        s.Game.AllowanceOnHit = -1;
        const Move expected = s.Pos.GameHistory[-1];
        s.Game.OnRootMove = [&c, expected](FakeGame& g) {
            if (g.Results().IterationDepth == c.iteration && g.Results().RootMovesSearched == 1) {
                g.Type(SearchEntry{false, true, false, expected});
            }
        };
        s.Search(30);
        EXPECT_EQ(s.Game.PlayerMovesPlayed, 1) << c.iteration;
        EXPECT_EQ(s.Results.IterationDepth, c.expectedDepth) << c.iteration;
        // A hit in iteration 5 adds no node to the count taken at the hit. After a hit in
        // iteration 2 the search still has to complete iterations 2 and 3, so the two counts
        // differ.
        EXPECT_EQ(s.Results.NodeCount == s.Game.NodesAtHit, c.endsAtTheHit) << c.iteration;
        EXPECT_NE(s.Results.BestLine[0].Piece, 0) << c.iteration;
        EXPECT_EQ(s.Pos.Ply, 0) << c.iteration;
    }
}

}  // namespace
}  // namespace velmarik::search_test
