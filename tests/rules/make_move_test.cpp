#include <gtest/gtest.h>

#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

using test::FromFen;
using test::Legal;
using test::Play;
using test::PlayAll;
using test::Sq;

struct MoveCase {
    const char* fen;
    const char* move;
};

// Every kind of move, made with ApplyMove and taken back, restores board, lists and LastPiece exactly.
TEST(ApplyMove, TakeBackRestoresEveryKindOfMove) {
    const MoveCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1f3"},       // quiet
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5"},     // pawn takes pawn
        {"4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", "d1d5"},      // rook takes queen
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1"},  // castling, all four
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},  // en passant, white
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3"},  // en passant, black
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q"},   // promotions
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8r"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8b"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q"},  // with capture
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8n"},
        {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q"},  // black, with capture
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1r"},
    };
    for (const MoveCase& c : cases) {
        Position pos = FromFen(c.fen);
        const Move move = Legal(pos, c.move);
        const Position before = pos;
        ApplyMove(pos, move, 0);
        ApplyMove(pos, move, 1);
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        test::ExpectSameBoard(pos, before);
        // Through the game-level wrappers as well.
        pos.GameHistory[pos.Ply + 1] = move;
        MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
        EXPECT_TRUE(BoardAndListsAgree(pos));
        EXPECT_EQ(pos.Ply, 0);
        EXPECT_EQ(pos.GameSide, pos.SideToMove);
        EXPECT_NE(pos.SideToMove, before.SideToMove);
        TakeBackMove(pos, pos.GameHistory[pos.Ply]);
        EXPECT_EQ(pos.Ply, -1);
        EXPECT_EQ(pos.PlyCount, before.PlyCount);
        test::ExpectSameBoard(pos, before);
    }
}

// The invariant the debug builds assert after every make and take back: each fault on its own is seen.
TEST(BoardAndListsAgree, SeesEachDisagreement) {
    struct Case {
        const char* name;
        void (*spoil)(Position&);
    };
    const Case cases[] = {
        {"entry on the wrong square", [](Position& p) { p.PieceList[kWhite][1].Square = Sq("e4"); }},
        {"entry of another kind", [](Position& p) { p.PieceList[kBlack][0].Kind = kQueen; }},
        {"piece gone from the board", [](Position& p) { CellOf(p, Sq("d1")).Kind = kNone; }},
        {"cell of the other colour", [](Position& p) { CellOf(p, Sq("g8")).Colour = kWhite; }},
        {"cell with another index", [](Position& p) { CellOf(p, Sq("a2")).ListIndex = 3; }},
        {"piece without its entry", [](Position& p) { p.PieceList[kWhite][5].Kind = kNone; }},
        {"last piece past the list", [](Position& p) { p.LastPiece[kBlack] = 16; }},
    };
    EXPECT_TRUE(BoardAndListsAgree(test::Initial()));
    for (const Case& c : cases) {
        Position pos = test::Initial();
        c.spoil(pos);
        EXPECT_FALSE(BoardAndListsAgree(pos)) << c.name;
    }
}

TEST(ApplyMove, CapturedPieceTravelsInTheEmptiedCell) {
    Position pos = test::Initial();
    PlayAll(pos, {"e2e4", "d7d5"});
    const int victimIndex = pos.Board[static_cast<std::size_t>(Sq("d5"))].ListIndex;
    const Move capture = Legal(pos, "e4d5");
    pos.GameHistory[pos.Ply + 1] = capture;
    MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
    const PieceListEntry& victim = pos.PieceList[kBlack][static_cast<std::size_t>(victimIndex)];
    EXPECT_EQ(victim.Kind, 0);
    EXPECT_EQ(victim.Square, Sq("d5"));
    const BoardCell& e4 = pos.Board[static_cast<std::size_t>(Sq("e4"))];
    EXPECT_EQ(e4.Kind, 0);
    EXPECT_EQ(e4.Colour, kBlack);
    EXPECT_EQ(e4.ListIndex, victimIndex);
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    const BoardCell& d5 = pos.Board[static_cast<std::size_t>(Sq("d5"))];
    EXPECT_EQ(d5.Kind, kPawn);
    EXPECT_EQ(d5.Colour, kBlack);
    EXPECT_EQ(d5.ListIndex, victimIndex);
    EXPECT_EQ(victim.Kind, kPawn);
}

TEST(ApplyMove, PromotionWithCaptureKeepsThePawnsListEntry) {
    Position pos = FromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    const int pawnIndex = pos.Board[static_cast<std::size_t>(Sq("a7"))].ListIndex;
    const int lastOfficer = pos.LastOfficer[kWhite];
    const Move move = Legal(pos, "a7b8n");
    EXPECT_EQ(move.Special, 1);
    EXPECT_EQ(move.Piece, kKnight);
    EXPECT_EQ(move.Captured, kRook);
    ApplyMove(pos, move, 0);
    const BoardCell& b8 = pos.Board[static_cast<std::size_t>(Sq("b8"))];
    EXPECT_EQ(b8.Kind, kKnight);
    EXPECT_EQ(b8.Colour, kWhite);
    EXPECT_EQ(b8.ListIndex, pawnIndex);
    EXPECT_GE(pos.LastOfficer[kWhite], pawnIndex);
    ApplyMove(pos, move, 1);
    EXPECT_EQ(pos.Board[static_cast<std::size_t>(Sq("a7"))].Kind, kPawn);
    EXPECT_EQ(pos.Board[static_cast<std::size_t>(Sq("a7"))].Colour, kWhite);
    EXPECT_EQ(pos.Board[static_cast<std::size_t>(Sq("b8"))].Kind, kRook);
    EXPECT_EQ(pos.Board[static_cast<std::size_t>(Sq("b8"))].Colour, kBlack);
    EXPECT_EQ(pos.LastOfficer[kWhite], lastOfficer);  // lowered again over the pawn
}

// Taking a promotion back lowers LastOfficer over pawns only: a promoted piece that was captured keeps its
// index inside the range, so that it is found again when its capture is taken back.
TEST(ApplyMove, PromotionTakenBackKeepsACapturedPromotedPieceInRange) {
    Position pos = FromFen("1r2k3/P1Pn4/8/8/8/8/8/4K3 w - - 0 1");
    const int a7 = pos.Board[static_cast<std::size_t>(Sq("a7"))].ListIndex;
    const int c7 = pos.Board[static_cast<std::size_t>(Sq("c7"))].ListIndex;
    ASSERT_LT(a7, c7);
    ++pos.Ply;  // a line of moves above the game, as the search plays them
    const Move queen = Legal(pos, "a7b8q");
    MakeMove(pos, queen);
    const Move capture = Legal(pos, "d7b8");
    MakeMove(pos, capture);  // the new queen is taken
    const Move second = Legal(pos, "c7c8q");
    MakeMove(pos, second);
    EXPECT_EQ(pos.LastOfficer[kWhite], c7);
    TakeBackMove(pos, second);
    EXPECT_EQ(pos.LastOfficer[kWhite], a7);  // stops at the captured queen's empty entry
    TakeBackMove(pos, capture);
    EXPECT_TRUE(InCheck(pos));  // black to move: the queen on b8 checks the king on e8 along the rank
}

TEST(LeavesKingInCheck, KingIntoAttackAndPinnedPieces) {
    const MoveCase illegal[] = {
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d1"},    // next to the rook's file
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1f1"},     // along the rook's rank, away from it
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"},  // pinned knight
        {"4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", "f2e3"},   // pinned bishop off its line
        {"4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1", "b5c6"},   // en passant uncovers the rank
    };
    const MoveCase legal[] = {
        {"4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", "f2g3"},  // pinned bishop along its line
        {"4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", "f2h4"},  // ... or taking the pinner
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2"},   // the king takes the rook
    };
    for (const MoveCase& c : illegal) {
        Position pos = FromFen(c.fen);
        const std::vector<Move> moves = test::Generated(pos);
        bool found = false;
        for (const Move& m : moves) {
            if (MoveToUci(m) != c.move) continue;
            found = true;
            const Position before = pos;
            EXPECT_TRUE(LeavesKingInCheck(pos, m)) << c.fen << " " << c.move;
            EXPECT_TRUE(LeavesKingInCheck(pos, m, MakeCheckContext(pos))) << c.fen << " " << c.move;
            test::ExpectSameBoard(pos, before);
        }
        EXPECT_TRUE(found) << c.move << " not generated in " << c.fen;
    }
    for (const MoveCase& c : legal) {
        Position pos = FromFen(c.fen);
        EXPECT_TRUE(ParseUciMove(pos, c.move).has_value()) << c.fen << " " << c.move;
    }
}

TEST(FiftyMoveCount, IrreversibleMovesResetIt) {
    struct Row {
        const char* fen;
        std::vector<std::string_view> moves;
        int count;
    };
    const Row rows[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"a1b1", "a8b8", "e1f1", "e8d8", "b1b2"}, 5},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", {"g1f3", "e8d8", "e2e4"}, 0},                  // pawn move
        {"4k3/8/8/8/8/5p2/8/4K1N1 w - - 0 1", {"e1f2", "e8d8", "g1e2", "d8e8", "f2f3"}, 0},  // capture
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", {"e1g1"}, 0},                                     // castling
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {"e5d6"}, 0},                                  // en passant
        {"3qk3/8/2b5/8/8/5N2/8/Q3K2R w - - 0 1", {"f3g5", "c6b5", "a1a2", "d8d7", "h1h2", "e8f8", "e1f2"}, 7},
    };
    for (const Row& row : rows) {
        Position pos = FromFen(row.fen);
        PlayAll(pos, row.moves);
        EXPECT_EQ(FiftyMoveCount(pos), row.count) << row.fen;
    }
}

TEST(RepetitionCount, KnightDances) {
    const std::vector<std::string_view> dance{"g1f3", "g8f6", "f3g1", "f6g8"};
    struct Row {
        int dances;
        std::vector<std::string_view> after;
        int count;
    };
    const Row rows[] = {
        {0, {}, 1},
        {0, {"g1f3", "g8f6", "f3g1"}, 1},  // fewer than four reversible moves at the end
        {1, {}, 2},
        {2, {}, 3},
        {2, {"g1f3"}, 3},          // the position after the first Nf3, for the third time
        {1, {"e2e4", "e7e5"}, 1},  // a pawn move ends the run
    };
    for (const Row& row : rows) {
        Position pos = test::Initial();
        MarkInitialPosition(pos.GameHistory[-1]);  // ignored by the scans
        for (int i = 0; i < row.dances; ++i) PlayAll(pos, dance);
        PlayAll(pos, row.after);
        EXPECT_EQ(RepetitionCount(pos), row.count) << row.dances << " dances + " << row.after.size();
    }
}

TEST(RepetitionCount, PiecesAreToldApart) {
    // The knights from b1 and d2 trade places; the picture repeats, the position does not.
    Position pos = FromFen("4k3/8/8/8/8/8/3N4/1N2K3 w - - 0 1");
    PlayAll(pos, {"b1c3", "e8e7", "d2b1", "e7e8", "c3e4", "e8e7", "e4d2", "e7e8"});
    EXPECT_EQ(RepetitionCount(pos), 1);
    // Sent back the same way, each knight is home again: now it is a repetition.
    PlayAll(pos, {"d2e4", "e8e7", "b1d2", "e7e8", "e4c3", "e8e7", "c3b1", "e7e8"});
    EXPECT_EQ(RepetitionCount(pos), 2);
}

TEST(CommitMove, FullWindowDropsTheOldestMoveButNotTheRightsItTook) {
    Position pos = FromFen("r3k1n1/8/8/8/8/8/8/4K2R w Kq - 0 1");
    // The black rook leaves a8 and comes back: the queen-side right is gone while the history holds it.
    PlayAll(pos, {"h1h2", "a8a7", "h2h1", "a7a8"});
    EXPECT_EQ(CastlingRightsAt(pos, kBlack, pos.Ply), 0);
    for (int i = 0; i < 50; ++i) PlayAll(pos, {"e1d1", "g8f6", "d1e1", "f6g8"});
    // 204 moves played; the window holds the last 199 above the NullMove at -200.
    EXPECT_EQ(pos.Ply, -1);
    EXPECT_EQ(pos.GameHistory[-200], NullMove);
    EXPECT_EQ(MoveToUci(pos.GameHistory[-199]), "g8f6");
    EXPECT_EQ(MoveToUci(pos.GameHistory[-1]), "f6g8");
    // The rook's trip has left the window, but the right it cost stays lost.
    EXPECT_EQ(CastlingRightsAt(pos, kBlack, pos.Ply), 0);
    EXPECT_EQ(CastlingRightsAt(pos, kWhite, pos.Ply), 0);
    EXPECT_EQ(ToFen(pos).substr(ToFen(pos).find(" w ") + 3, 2), "- ");
}

// A king that went out and came back has lost both rights for good, however long the game goes on after.
TEST(CommitMove, AKingsTripOutOfTheWindowStillCostsBothRights) {
    Position pos = test::Initial();
    PlayAll(pos, {"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "e1f1", "e8f8", "f1e1", "f8e8"});
    for (int i = 0; i < 50; ++i) PlayAll(pos, {"b1a3", "b8a6", "a3b1", "a6b8"});
    PlayAll(pos, {"d2d3", "d7d6"});
    EXPECT_EQ(CastlingRights(pos, kWhite), 0);
    EXPECT_EQ(CastlingRights(pos, kBlack), 0);
    MoveBuffer moves;
    const int count = GenerateLegalMoves(pos, moves);
    for (const Move& m : moves.First(count)) EXPECT_FALSE(m.Piece == kKing && m.Special == 1) << MoveToUci(m);
    // A new game gives them back.
    ResetHistory(pos);
    EXPECT_EQ(pos.CastlingDenied[kWhite], 0);
}

TEST(DiscardRedoMoves, LastPlayedMoveLandsAtMinusOne) {
    Position pos = test::Initial();
    PlayAll(pos, {"e2e4", "e7e5", "g1f3", "b8c6"});
    const Move third = pos.GameHistory[-2];
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    EXPECT_EQ(pos.Ply, -3);
    MakeMove(pos, pos.GameHistory[pos.Ply + 1]);  // replay Nf3
    EXPECT_EQ(pos.GameHistory[pos.Ply], third);
    DiscardRedoMoves(pos);
    EXPECT_EQ(pos.Ply, -1);
    EXPECT_EQ(pos.GameHistory[-1], third);
    EXPECT_EQ(MoveToUci(pos.GameHistory[-2]), "e7e5");
    EXPECT_EQ(MoveToUci(pos.GameHistory[-3]), "e2e4");
    EXPECT_EQ(pos.GameHistory[-4].Piece, 0);
    Play(pos, "f8c5");
    EXPECT_EQ(MoveToUci(pos.GameHistory[-1]), "f8c5");
    EXPECT_EQ(MoveToUci(pos.GameHistory[-2]), "g1f3");
}

// A position set up by hand with either side to move: the generator, the game's count and the FEN see the
// same side, and the count makes Black's first move complete move 1.
TEST(SetSideToMove, TheSidesAndTheCountFollowIt) {
    struct Row {
        Colour side;
        const char* fen;  // after SetSideToMove and StartPlyCount
        const char* move;
        const char* fenAfter;
    };
    const Row rows[] = {
        {kWhite, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e3", "4k3/8/8/8/8/4P3/8/4K3 b - - 0 1"},
        {kBlack, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "e8e7", "8/4k3/8/8/8/8/4P3/4K3 w - - 1 2"},
    };
    for (const Row& row : rows) {
        Position pos = FromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
        SetSideToMove(pos, row.side);
        StartPlyCount(pos, row.side);
        EXPECT_EQ(pos.SideToMove, row.side);
        EXPECT_EQ(pos.Opponent, OtherColour(row.side));
        EXPECT_EQ(pos.GameSide, row.side);
        EXPECT_EQ(ToFen(pos), row.fen);
        for (const Move& m : ListGameMoves(pos)) EXPECT_EQ(CellOf(pos, m.From).Colour, row.side);
        Play(pos, row.move);
        EXPECT_EQ(ToFen(pos), row.fenAfter);
    }
}

// The search's root lies one slot above the game level: the game's last move, here a double step that
// allows en passant, is the last move made at the root as well. A move staged after a take back goes into
// the slot of the move taken back.
TEST(EnterSearchRoot, TheRootSeesTheGamesLastMove) {
    Position pos = FromFen("4k3/2p1p3/8/3P4/8/8/8/4K3 b - - 0 1");
    PlayAll(pos, {"e7e5", "e1e2"});
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    ASSERT_EQ(pos.Ply, -3);
    const Move& slot = StageNextMove(pos, Legal(pos, "c7c5"));
    EXPECT_EQ(&slot, &pos.GameHistory[-2]);
    MakeMove(pos, slot);
    DiscardRedoMoves(pos);
    const MoveList atGameLevel = ListGameMoves(pos);
    pos.GameSide = kBlack;
    EnterSearchRoot(pos);
    EXPECT_EQ(pos.Ply, 0);
    EXPECT_EQ(pos.GameSide, kWhite);
    MoveBuffer atRoot;
    const int count = GenerateMoves(pos, pos.Ply - 1, atRoot);
    EXPECT_EQ(std::vector<Move>(atRoot.begin(), atRoot.begin() + count),
              std::vector<Move>(atGameLevel.begin(), atGameLevel.end()));
    EXPECT_EQ(MoveToUci(atRoot[count - 1]), "d5c6");  // en passant is listed last
    BackToGameLevel(pos);
    EXPECT_EQ(pos.Ply, -1);
    EXPECT_EQ(MoveToUci(pos.GameHistory[pos.Ply]), "c7c5");
}

}  // namespace
}  // namespace velmarik
