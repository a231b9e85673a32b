// The staged generator's order, the killer slots and the seventh-rank pawn table.
#include <gtest/gtest.h>

#include <algorithm>

#include "search_fixture.h"

namespace velmarik::search_test {
namespace {

using Texts = std::vector<std::string>;

// After the knights, the pawns go from the centre files outwards, e, d, f, c, g, b, h, a, each
// with its single step before its double step. A change in this order alters which moves the
// search sees first, so the whole list is fixed.
TEST(SearchMovesTest, InitialRootOffersKnightsThenPawns) {
    SearchSetup s(kStartFen);
    s.Search(1);
    EXPECT_EQ(s.Game.RootMoveTexts(),
              (Texts{"g1h3", "g1f3", "b1c3", "b1a3", "e2e3", "e2e4", "d2d3", "d2d4", "f2f3", "f2f4",
                     "c2c3", "c2c4", "g2g3", "g2g4", "b2b3", "b2b4", "h2h3", "h2h4", "a2a3", "a2a4"}));
}

TEST(SearchMovesTest, RecapturesComeFirstPawnsBeforePieces) {
    // White's knight has just taken on d5, where the pawns on c6 and e6 and the queen on d8 can
    // all take back. The pawn on the lower file comes first and the queen last.
    SearchSetup s("rnbqkbnr/pp3ppp/2p1p3/3p4/8/2N5/PPPPPPPP/R1BQKBNR w KQkq - 0 4", {"c3d5"});
    s.Search(1);
    const Texts moves = s.Game.RootMoveTexts();
    ASSERT_GE(moves.size(), 3u);
    EXPECT_EQ((Texts{moves[0], moves[1], moves[2]}), (Texts{"c6d5", "e6d5", "d8d5"}));
}

TEST(SearchMovesTest, PawnCapturesOntoTheLastRankAreFourPromotions) {
    SearchSetup s("r1r5/1P6/8/8/8/8/8/4K2k w - - 0 1");
    s.Search(1);
    ASSERT_GE(s.Game.RootMoves.size(), 8u);
    const PieceKind kinds[] = {kQueen, kRook, kBishop, kKnight};
    for (int i = 0; i < 8; ++i) {
        // A promotion carries the new piece in Piece, not the pawn, and has 1 as its last
        // argument. The index runs through the four kinds twice: 0 to 3 take on a8, 4 to 7 take on
        // c8.
        const Move expected = MoveOf(kinds[i % 4], "b7", i < 4 ? "a8" : "c8", kRook, 1);
        EXPECT_EQ(s.Game.RootMoves[static_cast<std::size_t>(i)], expected) << i;
    }
}

// Many pieces on few victims: the root offers the legal captures in the rules' list order (by victim in
// list order, pawns on the lower file first, then the pieces from the highest list index down), those on
// the square of the last move first.
TEST(SearchMovesTest, CapturesByVictimInListOrder) {
    struct Case {
        const char* fen;
        std::vector<std::string_view> moves;  // the game's moves before the search
    };
    const Case cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {}},
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", {}},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {}},
        {"1k6/8/2n1r3/3p4/2B1Q3/1N3N2/3R4/K7 w - - 0 1", {}},
        {"1k6/8/2n1r3/3p4/2B1Q3/1N3N2/3R4/K7 b - - 0 1", {"c6e5", "f3e5"}},  // recaptures first
    };
    for (const Case& c : cases) {
        SearchSetup s(c.fen);
        s.Play(c.moves);
        Texts expected;
        Texts later;
        Position& pos = s.Pos;
        // Read before the search starts, while the slot still holds the last game move; its target
        // square decides which captures count as recaptures.
        const Move& last = pos.GameHistory[-1];
        MoveBuffer moves;
        const int n = GenerateMoves(pos, -1, moves);
        for (const Move& m : moves.First(n)) {
            // Quiet moves are left out, and so are captures that expose the own king, because the
            // root does not offer illegal moves. The split that follows keeps the list order
            // within both groups, and testing last.Piece stops a missing last move from supplying
            // a target square.
            if (m.Captured == kNone || LeavesKingInCheck(pos, m)) continue;
            (last.Piece != kNone && m.To == last.To ? expected : later).push_back(Uci(m));
        }
        expected.insert(expected.end(), later.begin(), later.end());
        s.Search(1);
        const Texts offered = s.Game.RootMoveTexts();
        ASSERT_GE(offered.size(), expected.size()) << c.fen;
        // Compares just the head of the offered list, because quiet moves follow the captures.
        EXPECT_EQ(Texts(offered.begin(), offered.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                  expected)
            << c.fen;
    }
}

// Castling comes after the captures, king side first, and before the quiet piece moves; en passant comes
// last, in quiescence nodes too, and only after a double step.
TEST(SearchMovesTest, CastlingAfterCapturesEnPassantLast) {
    constexpr const char* kFen = "r3k3/3p4/8/4P3/8/8/8/R3K2R b KQq - 0 1";
    struct Case {
        const char* name;
        const char* lastMove;  // black's
        int depth;
        Texts first, last;
    };
    // After d7-d5 the pawn on e5 can take in passing, and that move closes the list. After d7-d6
    // the same e5xd6 is an ordinary capture on the square of the last move, so it leads the list.
    // The quiescence row gives the same two moves as head and tail: neither castling nor quiet
    // moves belong between them.
    const Case cases[] = {
        {"full width after a double step", "d7d5", 1, {"a1a8", "e1g1", "e1c1", "h1h2"}, {"e5e6", "e5d6"}},
        {"full width after a single step", "d7d6", 1, {"e5d6", "a1a8", "e1g1", "e1c1"}, {"e1f1", "e5e6"}},
        {"quiescence after a double step", "d7d5", 0, {"a1a8", "e5d6"}, {"a1a8", "e5d6"}},
    };
    for (const Case& c : cases) {
        NodeSetup s(kFen, {c.lastMove});
        SearchLine line{};
        line.fill(NullMove);
        // No score lies outside -32000 to 32000, so this window cannot produce a cutoff that would
        // hide the later moves.
        SearchNode(s.Context, -32512, 32512, static_cast<std::int16_t>(c.depth), NodeRecord{false, 0, 0},
                   line);
        const Texts moves = s.Game.RootMoveTexts();
        ASSERT_GE(moves.size(), c.first.size()) << c.name;
        EXPECT_EQ(Texts(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(c.first.size())), c.first)
            << c.name;
        EXPECT_EQ(Texts(moves.end() - static_cast<std::ptrdiff_t>(c.last.size()), moves.end()), c.last)
            << c.name;
    }
}

// The root of the initial position searched once, with a line move and the given killers.
Texts RootOrderWith(const Move& lineMove, const Move& killer0, const Move& killer1) {
    // Calls the node without the deepening loop, so the iteration number has to be set by hand.
    // Killers[0] belongs to ply 0, the ply of the root. The line passes the line move in and also
    // receives the best line, so its first entry can change while the moves are being offered.
    NodeSetup s(kStartFen);
    s.Context.Tables.Killers[0] = {killer0, killer1};
    s.Results.IterationDepth = 1;
    SearchLine line{};
    line.fill(NullMove);
    line[0] = lineMove;
    SearchNode(s.Context, -32512, 32512, 1, NodeRecord{false, 0, 0}, line);
    return s.Game.RootMoveTexts();
}

TEST(SearchMovesTest, LineMoveThenPossibleKillersEachOnce) {
    const Move e4 = MoveOf(kPawn, "e2", "e4");
    const Move d4 = MoveOf(kPawn, "d2", "d4");
    const Move blocked = MoveOf(kKnight, "b1", "d2");  // d2 holds a pawn
    // The move itself is possible, but f3 is empty, so its Captured field does not fit the
    // position.
    const Move wrongCapture = MoveOf(kKnight, "g1", "f3", kPawn);
    EXPECT_EQ(RootOrderWith(e4, e4, d4),
              (Texts{"e2e4", "d2d4", "g1h3", "g1f3", "b1c3", "b1a3", "e2e3", "d2d3", "f2f3", "f2f4",
                     "c2c3", "c2c4", "g2g3", "g2g4", "b2b3", "b2b4", "h2h3", "h2h4", "a2a3", "a2a4"}))
        << "a killer equal to the line move comes once, and both are filtered later";

    const Texts impossible = RootOrderWith(e4, d4, blocked);
    EXPECT_EQ((Texts{impossible[0], impossible[1], impossible[2]}), (Texts{"e2e4", "d2d4", "g1h3"}));
    EXPECT_EQ(std::count(impossible.begin(), impossible.end(), "b1d2"), 0)
        << "an impossible killer is not offered";
    EXPECT_EQ(std::count(impossible.begin(), impossible.end(), "d2d4"), 1);
    // Once Ng1-f3 has become best, the node's line holds it instead of e2-e4, which is offered again.
    EXPECT_EQ(std::count(impossible.begin(), impossible.end(), "e2e4"), 2);

    // The rejected killer must not filter the real Ng1-f3, which still comes once at its usual
    // place among the knight moves.
    const Texts wrong = RootOrderWith(NullMove, wrongCapture, d4);
    EXPECT_EQ(wrong.front(), "d2d4") << "a killer with the wrong Captured is not offered";
    EXPECT_EQ(std::count(wrong.begin(), wrong.end(), "d2d4"), 1);
    EXPECT_EQ(std::count(wrong.begin(), wrong.end(), "g1f3"), 1);
}

TEST(SearchMovesTest, QuiescenceOffersNoKillersAndDoesNotFilterThem) {
    NodeSetup s("8/1P6/8/7k/8/8/8/4K3 w - - 0 1");
    const Move promotion = MoveOf(kQueen, "b7", "b8", kNone, 1);
    // One killer is a promotion that the node offers anyway, the other a quiet king move. An
    // offered killer would show up as e1d1, and a filtered one would remove b7b8q from the list.
    s.Context.Tables.Killers[0] = {promotion, MoveOf(kKing, "e1", "d1")};
    ASSERT_EQ(s.Context.Tables.SeventhRankPawn[0], Sq("b7"));
    SearchLine line{};
    line.fill(NullMove);
    SearchNode(s.Context, -32512, 32512, 0, NodeRecord{false, 0, 0}, line);
    EXPECT_EQ(s.Game.RootMoveTexts(), (Texts{"b7b8q", "b7b8r", "b7b8b", "b7b8n"}));
}

TEST(StoreKillerTest, SlotRules) {
    const Move a = MoveOf(kKnight, "g1", "f3");
    const Move b = MoveOf(kBishop, "f1", "c4");
    const Move c = MoveOf(kPawn, "d2", "d4");
    const Move last = MoveOf(kPawn, "e7", "e5");  // the opponent's last move
    const Move onLastSquare = MoveOf(kKnight, "f3", "e5");
    struct Case {
        const char* name;
        Move slot0, slot1, stored, want0, want1;
    };
    // With slots a and b, storing b swaps them, while storing c keeps a and drops b. The move to
    // e5 is refused because the opponent's last move ended on that square.
    const Case cases[] = {
        {"found again in slot 1 moves up", a, b, b, b, a},
        {"found again in slot 0 stays", a, b, a, a, b},
        {"a new killer enters slot 1", a, b, c, a, c},
        {"empty slot 0 takes it", NullMove, NullMove, a, a, NullMove},
        {"no recapture is remembered", a, b, onLastSquare, a, b},
        {"no move, nothing", a, b, NullMove, a, b},
    };
    for (const Case& k : cases) {
        NodeSetup s(kStartFen);
        // The slots are chosen by Ply, and the opponent's last move is the entry before it:
        // Killers[2] goes with GameHistory[1]. The board stays at the initial position, where
        // Bf1-c4 is blocked and yet stored, so whether a killer can be played is judged when it is
        // offered, not here.
        s.Pos.Ply = 2;
        s.Pos.GameHistory[1] = last;
        s.Context.Tables.Killers[2] = {k.slot0, k.slot1};
        StoreKiller(s.Context, k.stored);
        EXPECT_EQ(s.Context.Tables.Killers[2][0], k.want0) << k.name;
        EXPECT_EQ(s.Context.Tables.Killers[2][1], k.want1) << k.name;
    }
}

TEST(ClearSearchTablesTest, SeventhRankPawnsOnTheHighestFile) {
    struct Case {
        const char* fen;
        int own, other;
    };
    // Index 0 is the side to move, index 1 its opponent, and -1 means no such pawn. With Black to
    // move, the pawns on a2 and c2 give c2 for index 0, and White's b7 and g7 give g7 for index 1.
    // What counts as the seventh rank depends on the colour.
    for (const Case& c :
         {Case{"4k3/1P4P1/8/8/8/8/8/4K3 w - - 0 1", Sq("g7"), -1},
          Case{"4k3/1P4P1/8/8/8/8/p1p5/4K3 b - - 0 1", Sq("c2"), Sq("g7")}, Case{kStartFen.data(), -1, -1}}) {
        NodeSetup s(c.fen);
        EXPECT_EQ(s.Context.Tables.SeventhRankPawn[0], c.own) << c.fen;
        EXPECT_EQ(s.Context.Tables.SeventhRankPawn[1], c.other) << c.fen;
    }
}

}  // namespace
}  // namespace velmarik::search_test
