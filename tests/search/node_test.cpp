// The alpha-beta node: mate and stalemate scores, the ply limit, stand pat, and the draw scoring.
#include <gtest/gtest.h>

#include <algorithm>

#include "search_fixture.h"

namespace velmarik::search_test {
namespace {

TEST(SearchNodeTest, MateInOneScoresMateAtPlyOneAndEndsTheDeepening) {
    SearchSetup s("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    s.Search(5);
    EXPECT_EQ(Uci(s.Results.BestLine[0]), "a1a8");
    // 32000 - 128 * 1: a mate costs 128 per ply, so a shorter mate scores higher than a longer
    // one.
    EXPECT_EQ(s.Results.BestScore, 31872);
    EXPECT_EQ(s.Results.IterationDepth, 1);
    EXPECT_EQ(s.Pos.Ply, 0);
}

TEST(SearchNodeTest, RootWithoutLegalMoveLeavesNoMove) {
    struct Case {
        const char* fen;
        int score;
    };
    // Being mated at ply 0 gives the full -32000 and stalemate gives 0. In both cases the search
    // returns normally with an empty first move, so a caller has to look at Piece before playing
    // it.
    for (const Case& c : {Case{"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", -32000},
                          Case{"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0}}) {
        SearchSetup s(c.fen);
        s.Search(4);
        EXPECT_EQ(s.Results.BestLine[0].Piece, 0) << c.fen;
        EXPECT_EQ(s.Results.BestScore, c.score) << c.fen;
        EXPECT_EQ(s.Results.RootMovesSearched, 0) << c.fen;
    }
}

// A node called directly at some ply, with the window of the root.
struct NodeCase {
    const char* name;
    const char* fen;
    int ply;
    // 0 makes the node a quiescence node, which may stand pat when it is not in check.
    int depth;
    bool checkGiven;  // the move that led to the node gave check
    int recordValue;  // the node stands pat at minus this
    int expected;
};

TEST(SearchNodeTest, ScoresOfNodesWithoutMoves) {
    // A node in check without a move scores 128 * ply - 32000, in quiescence as well: -31872 at
    // ply 1, -28160 at ply 30. A quiet quiescence node returns its stand-pat value, 700 becoming
    // -700. The exception is a stand-pat value of exactly the mated score, here -31616 at ply 3:
    // with no move and no check it becomes 0, so that it is not taken for a mate.
    const NodeCase cases[] = {
        {"mated at ply 1", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1", 1, 1, true, 0, 128 - 32000},
        {"mated below the horizon", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1", 1, 0, true, 0, 128 - 32000},
        {"stalemate at ply 3", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, 2, false, 0, 0},
        {"stalemate in quiescence stands pat", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, 0, false, 700, -700},
        {"quiescence standing pat at the mated score", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, 0, false,
         32000 - 128 * 3, 0},
        {"ply 30, not in check", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1", 30, 1, false, 0, 0},
        {"ply 30, in check", "4k3/8/8/8/8/8/8/4RK2 b - - 0 1", 30, 1, true, 0, 128 * 30 - 32000},
        {"ply 30, quiescence", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1", 30, 0, false, 300, -300},
    };
    for (const NodeCase& c : cases) {
        NodeSetup s(c.fen);
        // The node is entered without the moves that would lead to it, so the test supplies what
        // they would have left behind: the ply, an empty previous move, and whether that move gave
        // check.
        s.Pos.Ply = static_cast<std::int16_t>(c.ply);
        s.Pos.GameHistory[c.ply - 1] = NullMove;
        s.Context.Tables.CheckGivenAt[static_cast<std::size_t>(c.ply)] = c.checkGiven;
        SearchLine line{};
        line.fill(NullMove);
        const NodeRecord record{false, 0, static_cast<std::int16_t>(c.recordValue)};
        const int score =
            SearchNode(s.Context, -32512, 32512, static_cast<std::int16_t>(c.depth), record, line);
        EXPECT_EQ(score, c.expected) << c.name;
        if (c.ply == 30) {
            EXPECT_EQ(s.Results.NodeCount, 0u) << c.name << ": a node at ply 30 tries no move";
        }
        EXPECT_EQ(s.Pos.Ply, c.ply) << c.name;
    }
}

TEST(SearchNodeTest, QuiescenceStandPatAtBetaGeneratesNoMove) {
    NodeSetup s("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    SearchLine line{};
    line.fill(NullMove);
    // The record value of -500 makes the node stand pat at 500, above the beta of 100. It returns
    // the 500 itself and not beta, and the node count of 0 shows that the capture on d5 was not
    // tried.
    const int score = SearchNode(s.Context, -32512, 100, 0, NodeRecord{false, -500, -500}, line);
    EXPECT_EQ(score, 500);
    EXPECT_EQ(s.Results.NodeCount, 0u);
}

TEST(SearchNodeTest, ZeroWindowFailHighOnTheLineIsSearchedAgain) {
    SearchSetup s(kStartFen);
    s.Search(4);
    // Root moves of iteration 4: each fail-high of a non-line move shows up twice in a row.
    std::vector<Move> moves;
    // RootMoves and RootMoveIterations are filled in parallel, so the same index gives a move and
    // the iteration it was searched in.
    for (std::size_t i = 0; i < s.Game.RootMoves.size(); ++i) {
        if (s.Game.RootMoveIterations[i] == 4) moves.push_back(s.Game.RootMoves[i]);
    }
    int again = 0;
    for (std::size_t i = 1; i < moves.size(); ++i) again += moves[i] == moves[i - 1] ? 1 : 0;
    // Without a single repeated search the equalities below would hold trivially and prove nothing
    // about searching again.
    ASSERT_GT(again, 0);
    EXPECT_EQ(s.Results.RootMovesSearched, 20 + again);
    EXPECT_EQ(std::count(s.Game.SecondTimeIterations.begin(), s.Game.SecondTimeIterations.end(), 4), again)
        << "the second time field follows every root fail-high";
    EXPECT_EQ(std::count(s.Game.SecondTimeIterations.begin(), s.Game.SecondTimeIterations.end(), 1), 20)
        << "and every root move of iteration 1";
}

// Kings walking round, so that a long reversible run never repeats a position: white on a ring of 8
// squares, black on a ring of 7.
constexpr const char* kWhiteRing[] = {"a1", "a2", "a3", "b3", "c3", "c2", "c1", "b1"};
// The lengths 8 and 7 share no factor, so both kings are back on the same pair of squares only
// after 56 moves each, or 112 plies. The longest run tested is 96. Changing a ring's length can
// bring repetitions into the runs.
constexpr const char* kBlackRing[] = {"e7", "f7", "g7", "g6", "f5", "e5", "e6"};

// Even indices are White's moves and odd ones Black's, and each side counts its own. Index 3 is
// Black's move number 1, f7g7; index 14 is White's number 7, which closes the ring with b1a1.
std::string KingWalk(int plyIndex) {
    const int own = plyIndex / 2;
    if (plyIndex % 2 == 0) return std::string(kWhiteRing[own % 8]) + kWhiteRing[(own + 1) % 8];
    return std::string(kBlackRing[own % 7]) + kBlackRing[(own + 1) % 7];
}

Move KingWalkMove(int plyIndex) {
    const std::string text = KingWalk(plyIndex);
    return MoveOf(kKing, text.substr(0, 2), text.substr(2, 2));
}

TEST(CheckDrawTest, LongReversibleRunPullsTheReplyTowardADraw) {
    struct Case {
        int run;  // reversible plies ending with the reply at ply 1
        int baseScore;
        int shift;
    };
    // The shift is a quarter of the base score from 20 reversible plies on and three quarters from
    // 96 on, rounded toward zero. So 600 gives 150 and then 450, -601 gives -150 and then -450,
    // and 3 gives 0. The runs of 19 and 95 lie just below the two limits.
    for (const Case& c : {Case{19, 600, 0}, Case{20, 600, 150}, Case{95, 600, 150}, Case{96, 600, 450},
                          Case{20, -601, -150}, Case{96, -601, -450}, Case{20, 3, 0}}) {
        NodeSetup s("8/4k3/8/8/8/8/8/K7 w - - 0 1");
        s.Pos.Ply = -1;
        // The last two plies are left for the root move and the reply. A run of 20 has game moves
        // 0 to 17, root move 18 and reply 19.
        for (int i = 0; i < c.run - 2; ++i) {
            const Move m = KingWalkMove(i);
            s.Pos.GameHistory[s.Pos.Ply + 1] = m;
            MakeMove(s.Pos, s.Pos.GameHistory[s.Pos.Ply + 1]);
            CommitMove(s.Pos);
        }
        s.Pos.Ply = 0;
        const Move rootMove = KingWalkMove(c.run - 2);
        s.MakeSearchMoves({&rootMove, 1});
        // The reply is made; CheckDraw runs with Ply still that of the reply.
        const Move reply = KingWalkMove(c.run - 1);
        s.Pos.GameHistory[1] = reply;
        ApplyMove(s.Pos, reply, 0);
        // Confirms that the walk was built as intended: a miscounted run or a repeated position
        // would make CheckDraw answer for another reason.
        ASSERT_EQ(FiftyMoveCount(s.Pos), c.run);
        ASSERT_EQ(RepetitionCount(s.Pos), 1);

        s.Context.BaseScore = static_cast<std::int16_t>(c.baseScore);
        NodeState n;
        // Static and Value start out different, so the checks show that each is shifted from its
        // own number.
        n.ChildRecord = {false, 1000, 1200};
        EXPECT_FALSE(CheckDraw(s.Context, n));
        EXPECT_EQ(n.ChildRecord.Static, 1000 + c.shift) << "run " << c.run << ", base " << c.baseScore;
        EXPECT_EQ(n.ChildRecord.Value, 1200 + c.shift) << "run " << c.run << ", base " << c.baseScore;
    }
}

TEST(CheckDrawTest, RepetitionsAndBareMaterialByPly) {
    const Move nf3 = MoveOf(kKnight, "g1", "f3");
    const Move nf6 = MoveOf(kKnight, "g8", "f6");
    const Move ng1 = MoveOf(kKnight, "f3", "g1");
    const Move ng8 = MoveOf(kKnight, "f6", "g8");
    const Move kd1 = MoveOf(kKing, "e1", "d1");
    const Move kd8 = MoveOf(kKing, "e8", "d8");
    const Move ke2 = MoveOf(kKing, "d1", "e2");
    const Move ke8 = MoveOf(kKing, "d8", "e8");
    const Move nc6 = MoveOf(kKnight, "b8", "c6");
    struct Case {
        const char* name;
        const char* fen;
        std::vector<std::string_view> game;
        std::vector<Move> search;  // the last one is the move CheckDraw judges, at ply size - 1
        bool draw;
    };
    // One earlier occurrence is enough at plies 1 and 3, but not at ply 2, where the search goes
    // on. A lone bishop is scored as a draw at ply 3 and not yet at ply 2; an added pawn prevents
    // it. The nc6 row has the same length as the ply 3 repetition and ends in a new position.
    const Case cases[] = {
        {"repetition at ply 1", kStartFen.data(), {"g1f3", "g8f6", "f3g1"}, {ng8, nf3}, true},
        {"repetition at ply 2 is searched", kStartFen.data(), {"g1f3"}, {nf6, ng1, ng8}, false},
        {"repetition at ply 3", kStartFen.data(), {}, {nf3, nf6, ng1, ng8}, true},
        {"no repetition at ply 3", kStartFen.data(), {}, {nf3, nf6, ng1, nc6}, false},
        {"bare material from ply 3", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", {}, {kd1, kd8, ke2, ke8}, true},
        {"bare material not at ply 2", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", {}, {kd1, kd8, ke2}, false},
        {"a pawn is no bare material", "4k3/8/8/8/8/8/P7/2B1K3 w - - 0 1", {}, {kd1, kd8, ke2, ke8}, false},
    };
    for (const Case& c : cases) {
        NodeSetup s(c.fen, c.game);
        const Move last = c.search.back();
        // Makes every move but the last, which leaves Ply at size - 1. The last one is then
        // entered in the history and applied without advancing Ply, the state in which CheckDraw
        // expects the move it judges.
        s.MakeSearchMoves({c.search.data(), c.search.size() - 1});
        s.Pos.GameHistory[s.Pos.Ply] = last;
        ApplyMove(s.Pos, last, 0);
        NodeState n;
        n.ChildRecord = {false, 500, 500};
        EXPECT_EQ(CheckDraw(s.Context, n), c.draw) << c.name;
        // A draw overwrites the child's value with 0; otherwise the 500 must come through
        // unchanged.
        EXPECT_EQ(n.ChildRecord.Value, c.draw ? 0 : 500) << c.name;
    }
}

}  // namespace
}  // namespace velmarik::search_test
