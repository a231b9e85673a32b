// PrepareMove: the three extensions, the first iteration's quiescence capture pruning and futility pruning.
#include <gtest/gtest.h>

#include "search_fixture.h"

namespace velmarik::search_test {
namespace {

struct Prepared {
    bool skipped;
    int childDepth;
    bool checkGiven;
};

// Prepares one move at `ply` in a node of `depth`, the moves before it in the history, and takes it back.
struct PrepareCase {
    const char* name;
    const char* fen;
    int ply;
    Move earlier[2];  // GameHistory[ply - 2], GameHistory[ply - 1]
    Move move;
    int depth;
    bool quiescent;
    int phase;
    int iteration;
    bool selective;
    int alpha;
    int seventhRankPawn;  // SeventhRankPawn[ply]
    Prepared expected;
};

Prepared Prepare(const PrepareCase& c) {
    NodeSetup s(c.fen);
    s.Pos.Ply = static_cast<std::int16_t>(c.ply);
    s.Pos.GameHistory[c.ply - 2] = c.earlier[0];
    s.Pos.GameHistory[c.ply - 1] = c.earlier[1];
    s.Pos.GameHistory[c.ply] = c.move;
    s.Results.IterationDepth = static_cast<std::int16_t>(c.iteration);
    s.Inputs.Selective = c.selective;
    s.Context.Tables.SeventhRankPawn[static_cast<std::size_t>(c.ply)] =
        static_cast<std::int16_t>(c.seventhRankPawn);
    NodeState n;
    n.Depth = static_cast<std::int16_t>(c.depth);
    n.Quiescent = c.quiescent;
    n.Phase = static_cast<Stage>(c.phase);  // 0 line move, 1 recapture, 2 killer, 3 any other
    n.Alpha = static_cast<std::int16_t>(c.alpha);
    n.Beta = 32512;
    n.Best = -32000;
    const auto board = s.Pos.Board;
    const bool skipped = PrepareMove(s.Context, n) == Preparation::kSkip;
    if (!skipped) ApplyMove(s.Pos, c.move, 1);
    EXPECT_TRUE(SameBoard(s.Pos.Board, board)) << c.name;
    EXPECT_EQ(s.Results.NodeCount, 1u) << c.name << ": every prepared move counts";
    return {skipped, n.ChildDepth, s.Context.Tables.CheckGivenAt[static_cast<std::size_t>(c.ply + 1)] != 0};
}

void ExpectPrepared(const PrepareCase& c) {
    const Prepared got = Prepare(c);
    EXPECT_EQ(got.skipped, c.expected.skipped) << c.name;
    if (!c.expected.skipped) {
        EXPECT_EQ(got.childDepth, c.expected.childDepth) << c.name;
    }
    EXPECT_EQ(got.checkGiven, c.expected.checkGiven) << c.name;
}

constexpr Move kNoMove = NullMove;

TEST(PrepareMoveTest, ExtensionsKeepTheDepth) {
    const Move blackTakesKnight = MoveOf(kKnight, "f6", "d5", kKnight);
    const PrepareCase cases[] = {
        {"quiet move",
         kStartFen.data(),
         0,
         {kNoMove, kNoMove},
         MoveOf(kPawn, "e2", "e4"),
         1,
         false,
         3,
         2,
         false,
         -32512,
         -1,
         {false, 0, false}},
        {"direct check",
         "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
         0,
         {kNoMove, kNoMove},
         MoveOf(kRook, "a1", "a8"),
         1,
         false,
         3,
         2,
         false,
         -32512,
         -1,
         {false, 1, true}},
        {"discovered check is not seen",
         "4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1",
         0,
         {kNoMove, kNoMove},
         MoveOf(kKnight, "e4", "c5"),
         1,
         false,
         3,
         2,
         false,
         -32512,
         -1,
         {false, 0, false}},
        {"even recapture",
         "4k3/8/8/3n4/8/2N5/8/4K3 w - - 0 1",
         1,
         {kNoMove, blackTakesKnight},
         MoveOf(kKnight, "c3", "d5", kKnight),
         1,
         false,
         3,
         2,
         false,
         -32512,
         -1,
         {false, 1, false}},
        {"recapture by another kind",
         "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1",
         1,
         {kNoMove, blackTakesKnight},
         MoveOf(kPawn, "e4", "d5", kKnight),
         1,
         false,
         3,
         2,
         false,
         -32512,
         -1,
         {false, 0, false}},
        {"pawn to the seventh rank",
         "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1",
         0,
         {kNoMove, kNoMove},
         MoveOf(kPawn, "b6", "b7"),
         1,
         false,
         3,
         2,
         false,
         -32512,
         -1,
         {false, 1, false}},
        {"promotion is no pawn move",
         "8/1P6/8/7k/8/8/8/4K3 w - - 0 1",
         0,
         {kNoMove, kNoMove},
         MoveOf(kQueen, "b7", "b8", PieceKind{}, 1),
         1,
         false,
         3,
         2,
         false,
         -32512,
         -1,
         {false, 0, false}},
    };
    for (const PrepareCase& c : cases) ExpectPrepared(c);
}

TEST(PrepareMoveTest, FirstIterationQuiescenceSkipsCapturesOfNoHigherVictims) {
    constexpr const char* kQueenTakesRook = "3r4/7k/8/8/8/8/8/3QK3 w - - 0 1";
    const Move qxd8 = MoveOf(kQueen, "d1", "d8", kRook);
    const Move elsewhere = MoveOf(kKing, "f1", "e1");
    const Move queenArrived = MoveOf(kQueen, "d2", "d1");
    const Move black = MoveOf(kKing, "g8", "h7");
    const PrepareCase cases[] = {
        {"queen takes rook",
         kQueenTakesRook,
         2,
         {elsewhere, black},
         qxd8,
         0,
         true,
         3,
         1,
         false,
         -32512,
         -1,
         {true, 0, false}},
        {"offered as a recapture",
         kQueenTakesRook,
         2,
         {elsewhere, black},
         qxd8,
         0,
         true,
         1,
         1,
         false,
         -32512,
         -1,
         {false, -1, false}},
        {"the queen moved before",
         kQueenTakesRook,
         2,
         {queenArrived, black},
         qxd8,
         0,
         true,
         3,
         1,
         false,
         -32512,
         -1,
         {false, -1, false}},
        {"second iteration",
         kQueenTakesRook,
         2,
         {elsewhere, black},
         qxd8,
         0,
         true,
         3,
         2,
         false,
         -32512,
         -1,
         {false, -1, false}},
        {"ply 1",
         kQueenTakesRook,
         1,
         {elsewhere, black},
         qxd8,
         0,
         true,
         3,
         1,
         false,
         -32512,
         -1,
         {false, -1, false}},
        {"full-width node",
         kQueenTakesRook,
         2,
         {elsewhere, black},
         qxd8,
         1,
         false,
         3,
         1,
         false,
         -32512,
         -1,
         {false, 0, false}},
        {"pawn takes queen",
         "3k4/8/8/8/8/2q5/1P6/4K3 w - - 0 1",
         2,
         {elsewhere, black},
         MoveOf(kPawn, "b2", "c3", kQueen),
         0,
         true,
         3,
         1,
         false,
         -32512,
         -1,
         {false, -1, false}},
    };
    for (const PrepareCase& c : cases) ExpectPrepared(c);
}

TEST(PrepareMoveTest, FutilityPruningNearTheHorizon) {
    constexpr const char* kFen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    const Move quiet = MoveOf(kRook, "a1", "a2");
    const Move check = MoveOf(kRook, "a1", "a8");
    const PrepareCase cases[] = {
        {"depth 1 below alpha",
         kFen,
         4,
         {kNoMove, kNoMove},
         quiet,
         1,
         false,
         3,
         2,
         false,
         1000,
         -1,
         {true, 0, false}},
        {"depth 1 above alpha",
         kFen,
         4,
         {kNoMove, kNoMove},
         quiet,
         1,
         false,
         3,
         2,
         false,
         -1000,
         -1,
         {false, 0, false}},
        {"depth 1 at ply 3",
         kFen,
         3,
         {kNoMove, kNoMove},
         quiet,
         1,
         false,
         3,
         2,
         false,
         1000,
         -1,
         {false, 0, false}},
        {"checking move",
         kFen,
         4,
         {kNoMove, kNoMove},
         check,
         1,
         false,
         3,
         2,
         false,
         1000,
         -1,
         {false, 1, true}},
        {"depth 2", kFen, 4, {kNoMove, kNoMove}, quiet, 2, false, 3, 2, false, 1000, -1, {false, 1, false}},
        {"depth 2, selective",
         kFen,
         4,
         {kNoMove, kNoMove},
         quiet,
         2,
         false,
         3,
         2,
         true,
         1000,
         -1,
         {true, 1, false}},
        {"depth 2, selective, seventh-rank pawn pending",
         "4k3/P7/8/8/8/8/8/R3K3 w - - 0 1",
         4,
         {kNoMove, kNoMove},
         quiet,
         2,
         false,
         3,
         2,
         true,
         1000,
         Sq("a7"),
         {false, 1, false}},
    };
    for (const PrepareCase& c : cases) ExpectPrepared(c);
}

// Every 1000 moves prepared the running game clock is brought up to date: the root side's while thinking,
// otherwise the one that runs.
TEST(PrepareMoveTest, ClockEveryThousandNodes) {
    struct Case {
        bool thinking;
        int clockSide;
        int expectedSide;
    };
    for (const Case& c :
         {Case{true, kBlack, kWhite}, Case{false, kBlack, kBlack}, Case{false, kWhite, kWhite}}) {
        SearchSetup s(kStartFen);
        s.Inputs.Thinking = c.thinking;
        s.Inputs.MoveAllowance = 1e6;
        s.Inputs.ClockSide = ToColour(c.clockSide);
        s.Search(4);
        ASSERT_FALSE(s.Game.Switches.empty()) << c.thinking;
        EXPECT_LE(s.Game.Switches.size(), s.Results.NodeCount / 1000);
        for (const FakeGame::Switch& w : s.Game.Switches) {
            EXPECT_EQ(w.Nodes % 1000, 0u) << w.Nodes;
            EXPECT_EQ(w.Side, c.expectedSide) << "thinking " << c.thinking << " at " << w.Nodes;
        }
    }
}

// The progress display follows the root moves while thinking, from iteration 2 on, with the total of legal
// root moves taken in iteration 1.
TEST(PrepareMoveTest, ProgressShownAtTheRootWhileThinking) {
    for (const bool thinking : {true, false}) {
        SearchSetup s("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");  // 10 rook moves, 5 king moves
        s.Inputs.Thinking = thinking;
        s.Inputs.MoveAllowance = 1e6;
        s.Search(3);
        if (!thinking) {
            EXPECT_TRUE(s.Game.ProgressShown.empty());
            continue;
        }
        std::array<int, 4> perIteration{};
        for (const FakeGame::Progress& p : s.Game.ProgressShown) {
            EXPECT_EQ(p.Ply, 0);
            EXPECT_GE(p.Depth, 2);
            EXPECT_EQ(p.Total, 15);
            EXPECT_GE(p.Current, 1);
            ++perIteration[static_cast<std::size_t>(p.Depth)];
        }
        EXPECT_GE(perIteration[2], 15);
        EXPECT_GE(perIteration[3], 15);
    }
}

}  // namespace
}  // namespace velmarik::search_test
