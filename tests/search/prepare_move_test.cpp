// PrepareMove: the three extensions, the first iteration's quiescence capture pruning and futility pruning.
#include <gtest/gtest.h>

#include "search_fixture.h"

namespace velmarik::search_test {
namespace {

// What one call of PrepareMove left behind, gathered by Prepare and checked field by field in
// ExpectPrepared. The tables below use the same type for their expected values, in the order
// skipped, child depth, check.
struct Prepared {
    bool skipped;
    // The depth handed to the position after the move. Without an extension it is one less than
    // the node's, so depth 1 gives 0 and depth 0 gives -1; an extended move at depth 1 keeps 1.
    int childDepth;
    bool checkGiven;
};

// Prepares one move at `Ply` in a node of `Depth`, the moves before it in the history, and takes it back.
// A case names what differs from a quiet first move of a full-width node at depth 1 in iteration 2.
struct PrepareCase {
    const char* Name;
    // NodeSetup reads this pointer as a string view, so the text must end in a null character.
    const char* Fen = kStartFen.data();
    int Ply = 0;
    Move Earlier[2] = {NullMove, NullMove};  // GameHistory[Ply - 2], GameHistory[Ply - 1]
    Move Played;
    int Depth = 1;
    bool Quiescent = false;
    Stage Phase = Stage::kCaptures;  // the stage that offered the move: any after the killers by default
    int Iteration = 2;
    bool Selective = false;
    int Alpha = -kRootWindow;
    int SeventhRankPawn = -1;  // SeventhRankPawn[Ply]
    Prepared Expected;
};

// Builds the node by hand instead of searching down to it. The FEN is the position before Played,
// with the Earlier moves already in it: they are written to the history but not made on the board.
Prepared Prepare(const PrepareCase& c) {
    NodeSetup s(c.Fen);
    s.Pos.Ply = static_cast<std::int16_t>(c.Ply);
    // At Ply 0 these two slots are GameHistory[-2] and GameHistory[-1], the part of the history
    // below the search that holds the game's own moves.
    s.Pos.GameHistory[c.Ply - 2] = c.Earlier[0];
    s.Pos.GameHistory[c.Ply - 1] = c.Earlier[1];
    // PrepareMove gets only the context and the node, and the node is given no move here, so it
    // has to find the move in this slot. The slot must be filled before the call.
    s.Pos.GameHistory[c.Ply] = c.Played;
    s.Results.IterationDepth = static_cast<std::int16_t>(c.Iteration);
    s.Inputs.Selective = c.Selective;
    // NodeSetup has filled this table with -1, meaning no pawn, and the default of a case writes
    // the same value again.
    s.Context.Tables.SeventhRankPawn[static_cast<std::size_t>(c.Ply)] =
        static_cast<std::int16_t>(c.SeventhRankPawn);
    NodeState n;
    n.Depth = static_cast<std::int16_t>(c.Depth);
    n.Quiescent = c.Quiescent;
    n.Phase = c.Phase;
    n.Alpha = static_cast<std::int16_t>(c.Alpha);
    n.Beta = kRootWindow;
    n.Best = -kMateBase;
    // A copy, taken before the call, to compare with once the move is off the board again.
    const auto board = s.Pos.Board;
    const bool skipped = PrepareMove(s.Context, n) == Preparation::kSkip;
    // The last argument 1 takes a move back, where 0 makes it. Only a move that goes on to be
    // searched is still on the board; after a skip PrepareMove must have restored the board
    // itself, and the comparison below checks both paths.
    if (!skipped) ApplyMove(s.Pos, c.Played, 1);
    EXPECT_TRUE(SameBoard(s.Pos.Board, board)) << c.Name;
    EXPECT_EQ(s.Results.NodeCount, 1u) << c.Name << ": every prepared move counts";
    // The check flag belongs to the ply after the move, hence the index Ply + 1.
    return {skipped, n.ChildDepth, s.Context.Tables.CheckGivenAt[static_cast<std::size_t>(c.Ply + 1)] != 0};
}

// The child depth of a skipped move is never used, so the number a skipping case gives for it is
// not compared. The check flag is compared either way.
void ExpectPrepared(const PrepareCase& c) {
    const Prepared got = Prepare(c);
    EXPECT_EQ(got.skipped, c.Expected.skipped) << c.Name;
    if (!c.Expected.skipped) {
        EXPECT_EQ(got.childDepth, c.Expected.childDepth) << c.Name;
    }
    EXPECT_EQ(got.checkGiven, c.Expected.checkGiven) << c.Name;
}

TEST(PrepareMoveTest, ExtensionsKeepTheDepth) {
    const Move blackTakesKnight = MoveOf(kKnight, "f6", "d5", kKnight);
    // All cases run at depth 1, so a child depth of 1 means extended and 0 means not. The two
    // recaptures on d5 both win a knight and differ in the capturing piece: the knight extends,
    // the pawn does not. In the promotion the move already carries the queen as its piece, and
    // from b8 she does not check the king on h5, so neither the pawn nor the check extension
    // applies.
    const PrepareCase cases[] = {
        {.Name = "quiet move", .Played = MoveOf(kPawn, "e2", "e4"), .Expected = {false, 0, false}},
        {.Name = "direct check",
         .Fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
         .Played = MoveOf(kRook, "a1", "a8"),
         .Expected = {false, 1, true}},
        {.Name = "discovered check is not seen",
         .Fen = "4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1",
         .Played = MoveOf(kKnight, "e4", "c5"),
         .Expected = {false, 0, false}},
        {.Name = "even recapture",
         .Fen = "4k3/8/8/3n4/8/2N5/8/4K3 w - - 0 1",
         .Ply = 1,
         .Earlier = {NullMove, blackTakesKnight},
         .Played = MoveOf(kKnight, "c3", "d5", kKnight),
         .Expected = {false, 1, false}},
        {.Name = "recapture by another kind",
         .Fen = "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1",
         .Ply = 1,
         .Earlier = {NullMove, blackTakesKnight},
         .Played = MoveOf(kPawn, "e4", "d5", kKnight),
         .Expected = {false, 0, false}},
        {.Name = "pawn to the seventh rank",
         .Fen = "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1",
         .Played = MoveOf(kPawn, "b6", "b7"),
         .Expected = {false, 1, false}},
        {.Name = "promotion is no pawn move",
         .Fen = "8/1P6/8/7k/8/8/8/4K3 w - - 0 1",
         .Played = MoveOf(kQueen, "b7", "b8", PieceKind{}, 1),
         .Expected = {false, 0, false}},
    };
    for (const PrepareCase& c : cases) ExpectPrepared(c);
}

TEST(PrepareMoveTest, FirstIterationQuiescenceSkipsCapturesOfNoHigherVictims) {
    constexpr const char* kQueenTakesRook = "3r4/7k/8/8/8/8/8/3QK3 w - - 0 1";
    const Move qxd8 = MoveOf(kQueen, "d1", "d8", kRook);
    const Move elsewhere = MoveOf(kKing, "f1", "e1");
    // Ends on d1, where the capture starts, so the queen made her side's previous move too. The
    // king move above ends on e1 and has no such link.
    const Move queenArrived = MoveOf(kQueen, "d2", "d1");
    const Move black = MoveOf(kKing, "g8", "h7");
    // The first case meets every condition for the skip, and each later one breaks a condition and
    // must be searched. The rook is worth less than the queen that takes it; in the last case a
    // pawn takes a queen, a higher victim, and the capture stays.
    const PrepareCase cases[] = {
        {.Name = "queen takes rook",
         .Fen = kQueenTakesRook,
         .Ply = 2,
         .Earlier = {elsewhere, black},
         .Played = qxd8,
         .Depth = 0,
         .Quiescent = true,
         .Iteration = 1,
         .Expected = {true, 0, false}},
        {.Name = "offered as a recapture",
         .Fen = kQueenTakesRook,
         .Ply = 2,
         .Earlier = {elsewhere, black},
         .Played = qxd8,
         .Depth = 0,
         .Quiescent = true,
         .Phase = Stage::kRecaptures,
         .Iteration = 1,
         .Expected = {false, -1, false}},
        {.Name = "the queen moved before",
         .Fen = kQueenTakesRook,
         .Ply = 2,
         .Earlier = {queenArrived, black},
         .Played = qxd8,
         .Depth = 0,
         .Quiescent = true,
         .Iteration = 1,
         .Expected = {false, -1, false}},
        {.Name = "second iteration",
         .Fen = kQueenTakesRook,
         .Ply = 2,
         .Earlier = {elsewhere, black},
         .Played = qxd8,
         .Depth = 0,
         .Quiescent = true,
         .Expected = {false, -1, false}},
        {.Name = "ply 1",
         .Fen = kQueenTakesRook,
         .Ply = 1,
         .Earlier = {elsewhere, black},
         .Played = qxd8,
         .Depth = 0,
         .Quiescent = true,
         .Iteration = 1,
         .Expected = {false, -1, false}},
        {.Name = "full-width node",
         .Fen = kQueenTakesRook,
         .Ply = 2,
         .Earlier = {elsewhere, black},
         .Played = qxd8,
         .Iteration = 1,
         .Expected = {false, 0, false}},
        {.Name = "pawn takes queen",
         .Fen = "3k4/8/8/8/8/2q5/1P6/4K3 w - - 0 1",
         .Ply = 2,
         .Earlier = {elsewhere, black},
         .Played = MoveOf(kPawn, "b2", "c3", kQueen),
         .Depth = 0,
         .Quiescent = true,
         .Iteration = 1,
         .Expected = {false, -1, false}},
    };
    for (const PrepareCase& c : cases) ExpectPrepared(c);
}

TEST(PrepareMoveTest, FutilityPruningNearTheHorizon) {
    constexpr const char* kFen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    const Move quiet = MoveOf(kRook, "a1", "a2");
    const Move check = MoveOf(kRook, "a1", "a8");
    // The same quiet rook move is tried with the limits shifted around it. With alpha at 1000 it
    // is skipped at ply 4 but not at ply 3, and at depth 2 only when Selective is set. The check
    // survives the same alpha because its extension keeps the depth at 1, and a pawn waiting on a7
    // stops the depth 2 pruning.
    const PrepareCase cases[] = {
        {.Name = "depth 1 below alpha",
         .Fen = kFen,
         .Ply = 4,
         .Played = quiet,
         .Alpha = 1000,
         .Expected = {true, 0, false}},
        {.Name = "depth 1 above alpha",
         .Fen = kFen,
         .Ply = 4,
         .Played = quiet,
         .Alpha = -1000,
         .Expected = {false, 0, false}},
        {.Name = "depth 1 at ply 3",
         .Fen = kFen,
         .Ply = 3,
         .Played = quiet,
         .Alpha = 1000,
         .Expected = {false, 0, false}},
        {.Name = "checking move",
         .Fen = kFen,
         .Ply = 4,
         .Played = check,
         .Alpha = 1000,
         .Expected = {false, 1, true}},
        {.Name = "depth 2",
         .Fen = kFen,
         .Ply = 4,
         .Played = quiet,
         .Depth = 2,
         .Alpha = 1000,
         .Expected = {false, 1, false}},
        {.Name = "depth 2, selective",
         .Fen = kFen,
         .Ply = 4,
         .Played = quiet,
         .Depth = 2,
         .Selective = true,
         .Alpha = 1000,
         .Expected = {true, 1, false}},
        {.Name = "depth 2, selective, seventh-rank pawn pending",
         .Fen = "4k3/P7/8/8/8/8/8/R3K3 w - - 0 1",
         .Ply = 4,
         .Played = quiet,
         .Depth = 2,
         .Selective = true,
         .Alpha = 1000,
         .SeventhRankPawn = Sq("a7"),
         .Expected = {false, 1, false}},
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
    // White is to move at the root. The first case starts with Black's clock running, so only a
    // switch to the root side gives White; the other two must leave the side as it was.
    for (const Case& c :
         {Case{true, kBlack, kWhite}, Case{false, kBlack, kBlack}, Case{false, kWhite, kWhite}}) {
        SearchSetup s(kStartFen);
        s.Inputs.Thinking = c.thinking;
        // An allowance this large, with a fake clock that stands still, keeps time from ending the
        // search early.
        s.Inputs.MoveAllowance = 1e6;
        s.Inputs.ClockSide = ToColour(c.clockSide);
        s.Search(4);
        // Without at least one switch the loop below would check nothing.
        ASSERT_FALSE(s.Game.Switches.empty()) << c.thinking;
        // An upper bound: 4300 nodes, for example, allow at most four updates.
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
        // Indexed by iteration, so its four slots go with the Search(3) above. A deeper search
        // needs a larger array.
        std::array<int, 4> perIteration{};
        for (const FakeGame::Progress& p : s.Game.ProgressShown) {
            EXPECT_EQ(p.Ply, 0);
            EXPECT_GE(p.Depth, 2);
            EXPECT_EQ(p.Total, 15);
            EXPECT_GE(p.Current, 1);
            ++perIteration[static_cast<std::size_t>(p.Depth)];
        }
        // A minimum of one report for each of the 15 root moves; a move shown more than once does
        // not fail the test.
        EXPECT_GE(perIteration[2], 15);
        EXPECT_GE(perIteration[3], 15);
    }
}

}  // namespace
}  // namespace velmarik::search_test
