#include <gtest/gtest.h>

#include <utility>

#include "eval/tables.h"
#include "eval_fixture.h"
#include "rules/notation.h"

namespace velmarik::eval_test {
namespace {

// The gain minus the moving piece's own change of table value: the move-specific terms alone.
int Terms(Prepared& p, const Move& m, int bestScore = 0, int clockSide = kWhite) {
    const int s = p.pos.SideToMove;
    return p.Gain(m, bestScore, clockSide) -
           (PieceWorth(p.ev, m.Piece, ToColour(s), m.To) - PieceWorth(p.ev, m.Piece, ToColour(s), m.From));
}

void SetSides(Position& pos, int mover, int gameSide) {
    pos.SideToMove = ToColour(mover);
    pos.Opponent = ToColour(1 - mover);
    pos.GameSide = ToColour(gameSide);
}

struct GainCase {
    Move White;
    Move Black;  // the same move seen from the other side
    int Expected;
};

TEST(MoveGain, InitialPositionMoves) {
    const GainCase cases[] = {
        {Quiet(kPawn, "e2", "e4"), Quiet(kPawn, "e7", "e5"), 30},
        {Quiet(kPawn, "d2", "d4"), Quiet(kPawn, "d7", "d5"), 30},
        {Quiet(kPawn, "e2", "e3"), Quiet(kPawn, "e7", "e6"), 25},
        {Quiet(kPawn, "c2", "c4"), Quiet(kPawn, "c7", "c5"), 10},
        {Quiet(kKnight, "g1", "f3"), Quiet(kKnight, "g8", "f6"), 37},
        {Quiet(kKnight, "b1", "c3"), Quiet(kKnight, "b8", "c6"), 26},
        {Quiet(kPawn, "a2", "a4"), Quiet(kPawn, "a7", "a5"), -27},
        {Quiet(kPawn, "h2", "h4"), Quiet(kPawn, "h7", "h5"), -27},
        {Quiet(kPawn, "g2", "g4"), Quiet(kPawn, "g7", "g5"), -64},
    };
    auto white = PrepareFen(kInitialFen);
    auto black = PrepareFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    for (const auto& c : cases) {
        EXPECT_EQ(white->Gain(c.White, 0, kWhite), c.Expected) << MoveToUci(c.White);
        EXPECT_EQ(black->Gain(c.Black, 0, kBlack), c.Expected) << MoveToUci(c.Black);
    }
    // Quiet moves leave the pawn files as they were.
    EXPECT_EQ(white->ev.PawnFiles(0)[kWhite].Files, 255);
    EXPECT_EQ(white->ev.PawnFiles(0)[kBlack].Files, 255);
}

TEST(MoveGain, CastlingBonuses) {
    struct Case {
        const char* Fen;
        Move Castle;
        int Expected, KingSideAfter, QueenSideAfter;
    };
    const Move kingSide = Special(kKing, "e1", "g1");
    const Move queenSide = Special(kKing, "e1", "c1");
    const Case cases[] = {
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", kingSide, 80, 80, 40},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", queenSide, 40, 80, 40},
        // Both shelter pawns gone: -40, which castling raises to 0 for good.
        {"r3k2r/pppppppp/8/8/8/8/PPPPPP2/R3K2R w KQkq - 0 1", kingSide, 0, 0, 40},
        // Castling on either wing clears both negative bonuses.
        {"r3k2r/pppppppp/8/8/8/8/3PPPPP/R3K2R w KQkq - 0 1", kingSide, 80, 80, 0},
        // No castling bonus in the endgame.
        {"r1b1k3/8/8/8/8/8/8/2B1K2R w K - 0 1", kingSide, 0, 80, 40},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(Terms(*p, c.Castle), c.Expected) << c.Fen;
        EXPECT_EQ(p->ev.KingSideCastlingBonus, c.KingSideAfter) << c.Fen;
        EXPECT_EQ(p->ev.QueenSideCastlingBonus, c.QueenSideAfter) << c.Fen;
    }
}

TEST(MoveGain, EnPassant) {
    auto p = PrepareFen("4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const Move exd6 = Special(kPawn, "e5", "d6");
    // The black pawn on d5 is worth 256 + 82 (passed) + 5; taking it leaves black's c-pawn isolated (+32 for
    // white); the white pawn stays isolated; d6 (67) is below e5 (123, passed): -56 and -32.
    ASSERT_EQ(p->Value(kBlack, kPawn, "d5"), 87);
    EXPECT_EQ(p->Gain(exd6), 343 + 32 - 56 - 32);
    EXPECT_EQ(p->ev.PawnFiles(0)[kWhite].Files, FileBit[3]);
    EXPECT_EQ(p->ev.PawnFiles(0)[kBlack].Files, FileBit[2]);
    EXPECT_EQ(p->ev.PawnFiles(0)[kBlack].Doubled, 0);
    // It is no capture of a standing piece: neither the discount nor the endgame pawn term applies.
    EXPECT_EQ(p->Gain(exd6, 300), 287);
    EXPECT_EQ(p->Gain(exd6, -300), 287);
}

TEST(MoveGain, PawnCaptureFromADoubledFile) {
    auto p = PrepareFen("4k3/8/8/8/1p6/P7/P7/4K3 w - - 0 1");
    p->Gain(Capture(kPawn, "a3", "b4", kPawn));
    // a keeps a pawn and is no longer doubled; black's b-file is empty.
    EXPECT_EQ(p->ev.PawnFiles(0)[kWhite].Files, 0b11);
    EXPECT_EQ(p->ev.PawnFiles(0)[kWhite].Doubled, 0);
    EXPECT_EQ(p->ev.PawnFiles(0)[kBlack].Files, 0);
    EXPECT_EQ(PawnStructureScore(p->ev, 0, kWhite) - PawnStructureScore(p->ev, -1, kWhite), 96);
}

TEST(PawnFileChanges, MasksAndScoreChange) {
    struct Case {
        PawnFileMasks Before;
        int To, From;  // From < 0: the pawn leaves file To
        PawnFileMasks After;
        int Change;
    };
    const Case cases[] = {
        {{0b001, 0b001}, 1, 0, {0b011, 0b000}, 96},   // isolated doubled a-file captures onto empty b
        {{0b011, 0b001}, 1, 0, {0b011, 0b010}, 0},    // onto a file with a pawn: b becomes doubled
        {{0b100, 0b000}, 3, 2, {0b1000, 0b000}, 0},   // a lone pawn stays isolated
        {{0b101, 0b001}, 0, -1, {0b101, 0b000}, 64},  // a keeps one pawn
        {{0b101, 0b001}, 2, -1, {0b001, 0b001}, 32},
        {{0b111, 0b000}, 1, -1, {0b101, 0b000}, -64},  // the b-pawn held a and c together
    };
    for (const auto& c : cases) {
        EvalTables ev;
        ev.PawnFiles(2)[kBlack] = c.Before;
        ev.PawnFiles(3)[kBlack] = c.Before;
        const int change =
            c.From < 0 ? PawnLeavesFile(ev, 3, kBlack, c.To) : PawnChangesFile(ev, 3, kBlack, c.To, c.From);
        EXPECT_EQ(change, c.Change) << int{c.Before.Files} << " " << c.To << " " << c.From;
        EXPECT_EQ(ev.PawnFiles(3)[kBlack].Files, c.After.Files) << int{c.Before.Files} << " " << c.To;
        EXPECT_EQ(ev.PawnFiles(3)[kBlack].Doubled, c.After.Doubled) << int{c.Before.Files} << " " << c.To;
        EXPECT_EQ(ev.PawnFiles(2)[kBlack].Files, c.Before.Files);  // the parent entry stays
    }
}

// Scores, makes and takes back moves the way the search does: the move at GameHistory[Ply], then Ply up.
void SearchMake(Prepared& p, const Move& m) {
    p.Gain(m);
    ApplyMove(p.pos, m, 0);
    std::swap(p.pos.SideToMove, p.pos.Opponent);
    ++p.pos.Ply;
}
void SearchTakeBack(Prepared& p) {
    --p.pos.Ply;
    std::swap(p.pos.SideToMove, p.pos.Opponent);
    ApplyMove(p.pos, p.pos.GameHistory[p.pos.Ply], 1);
}

TEST(MoveGain, PawnFilesFollowTheLine) {
    Prepared p;
    p.Load(kInitialFen);
    SearchMake(p, Quiet(kPawn, "e2", "e4"));
    SearchMake(p, Quiet(kPawn, "d7", "d5"));
    SearchMake(p, Capture(kPawn, "e4", "d5", kPawn));
    // Scored at ply 2: white's e-pawn went to d, black's d-pawn is gone.
    EXPECT_EQ(p.ev.PawnFiles(2)[kWhite].Files, 0xEF);
    EXPECT_EQ(p.ev.PawnFiles(2)[kWhite].Doubled, 0x08);
    EXPECT_EQ(p.ev.PawnFiles(2)[kBlack].Files, 0xF7);
    // Another move at ply 2 starts again from ply 1.
    SearchTakeBack(p);
    p.Gain(Quiet(kKnight, "g1", "f3"));
    EXPECT_EQ(p.ev.PawnFiles(2)[kWhite].Files, 0xFF);
    EXPECT_EQ(p.ev.PawnFiles(2)[kWhite].Doubled, 0);
    EXPECT_EQ(p.ev.PawnFiles(2)[kBlack].Files, 0xFF);
}

TEST(MoveGain, Promotion) {
    auto p = PrepareFen("1n6/P3k3/8/8/8/8/8/4K3 w - - 0 1");
    const Move queen = Special(kQueen, "a7", "a8");
    const Move knightTakes = Special(kKnight, "a7", "b8", kKnight);
    // The lone a-pawn was isolated: its leaving is worth 32.
    EXPECT_EQ(p->Gain(queen),
              32 + PieceWorth(p->ev, kQueen, kWhite, Sq("a8")) - PieceWorth(p->ev, kPawn, kWhite, Sq("a7")));
    EXPECT_EQ(p->ev.PawnFiles(0)[kWhite].Files, 0);
    EXPECT_EQ(p->Gain(knightTakes), 32 + PieceWorth(p->ev, kKnight, kBlack, Sq("b8")) +
                                        PieceWorth(p->ev, kKnight, kWhite, Sq("b8")) -
                                        PieceWorth(p->ev, kPawn, kWhite, Sq("a7")));
}

// BestScore is seen from the root side (GameSide white here): the side behind loses part of a piece's worth,
// and in the endgame every pawn capture is steered by who is ahead, whichever side takes.
TEST(MoveGain, CaptureTermsByBestScore) {
    struct Case {
        const char* Fen;
        int Mover, BestScore;
        PieceKind Captured;
        int Change;
    };
    const char* middle = kStartFen.data();
    const char* end = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
    const Case cases[] = {
        {middle, kBlack, 300, kQueen, -128},  {middle, kWhite, 300, kQueen, 0},
        {middle, kWhite, -300, kQueen, -128}, {middle, kBlack, -300, kQueen, 0},
        {middle, kBlack, 300, kRook, -64},    {middle, kBlack, 300, kBishop, -32},
        {middle, kBlack, 300, kKnight, -32},  {middle, kBlack, 300, kPawn, 0},
        {middle, kBlack, 255, kQueen, 0},     {middle, kBlack, 256, kQueen, -128},
        {middle, kWhite, -256, kRook, -64},   {middle, kWhite, -255, kRook, 0},
        {end, kWhite, 300, kPawn, -32},       {end, kWhite, -300, kPawn, 32},
        {end, kBlack, 300, kPawn, -32},       {end, kBlack, -300, kPawn, 32},
        {end, kWhite, 255, kPawn, 0},         {end, kBlack, 300, kKnight, -32},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        SetSides(p->pos, c.Mover, kWhite);
        const Move m = c.Mover == kWhite ? Capture(kKnight, "e4", "d5", c.Captured)
                                         : Capture(kKnight, "d5", "e4", c.Captured);
        EXPECT_EQ(p->Gain(m, c.BestScore) - p->Gain(m, 0), c.Change)
            << c.Fen << " mover " << c.Mover << " best " << c.BestScore << " captured " << c.Captured;
    }
}

TEST(MoveGain, MoveStraightBack) {
    struct Case {
        const char* Fen;
        Move Earlier;
        Move Back;
        int Change;
    };
    const char* middle = "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2";
    const Case cases[] = {
        {middle, Quiet(kKnight, "g1", "f3"), Quiet(kKnight, "f3", "g1"), -16},
        {middle, Quiet(kKnight, "h1", "f3"), Quiet(kKnight, "f3", "g1"), 0},
        {middle, Quiet(kKnight, "g1", "f3"), Capture(kKnight, "f3", "g1", kBishop), 0},
        {"4k3/8/8/8/8/5N2/8/4K3 w - - 0 1", Quiet(kKnight, "g1", "f3"), Quiet(kKnight, "f3", "g1"), 0},
        {"4k3/8/8/8/8/5N2/8/R3K3 w - - 0 1", Quiet(kKnight, "g1", "f3"), Quiet(kKnight, "f3", "g1"), 0},
        // Queen, rook and knight against a bishop: MaterialAdvantage outside the endgame.
        {"4kb2/8/8/8/8/5N2/8/QR2K3 w - - 0 1", Quiet(kKnight, "g1", "f3"), Quiet(kKnight, "f3", "g1"), 0},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        p->pos.Ply = 2;
        p->pos.GameHistory[1] = Quiet(kKnight, "g8", "f6");
        p->pos.GameHistory[0] = NullMove;
        const int without = p->Gain(c.Back);
        p->pos.GameHistory[0] = c.Earlier;
        EXPECT_EQ(p->Gain(c.Back) - without, c.Change) << c.Fen << " " << MoveToUci(c.Earlier);
    }
}

TEST(MoveGain, KingLeavingHome) {
    struct Case {
        const char* Fen;
        Move King;
        int Expected;
    };
    const Case cases[] = {
        {"rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1", Quiet(kKing, "e1", "f1"), -64},
        {"rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R b KQkq - 0 1", Quiet(kKing, "e8", "f8"), -64},
        {"rnbq1k1r/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1K1R w - - 0 1", Quiet(kKing, "f1", "e1"), 0},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", Quiet(kKing, "e1", "f1"), 0},  // no queens
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", Quiet(kKing, "e1", "f1"), 0},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(Terms(*p, c.King), c.Expected) << c.Fen;
    }
}

TEST(MoveGain, QueenBeforeTheMinors) {
    struct Case {
        int GameSide, ClockSide, Expected;
    };
    // White's minor pieces have all left the first rank, black's four are at home; the term counts only for
    // the side to move at the root.
    const Case cases[] = {{kWhite, kWhite, 0}, {kWhite, kBlack, -64}, {kBlack, kBlack, 0}};
    for (const auto& c : cases) {
        auto p = PrepareFen("rnbqkbnr/pppppppp/8/8/8/2NBBN2/PPPPPPPP/R2QK2R w KQkq - 0 1");
        p->pos.GameSide = ToColour(c.GameSide);
        EXPECT_EQ(Terms(*p, Quiet(kQueen, "d1", "e2"), 0, c.ClockSide), c.Expected)
            << c.GameSide << " " << c.ClockSide;
    }
}

TEST(MoveGain, RookToTheSeventh) {
    struct Case {
        const char* Fen;
        Move Rook;
        int ClockSide, Expected;
    };
    const char* white = "4k2r/p7/8/8/8/8/P7/3RK3 w - - 0 1";
    const char* black = "4k2r/p7/8/8/8/8/P7/3RK3 b - - 0 1";
    const Case cases[] = {
        {white, Quiet(kRook, "d1", "d7"), kWhite, 32},
        {white, Quiet(kRook, "d1", "d7"), kBlack, 0},
        {white, Quiet(kRook, "d1", "d6"), kWhite, 0},
        {white, Quiet(kRook, "b7", "d7"), kWhite, 0},  // already on the seventh
        {black, Quiet(kRook, "h8", "h2"), kBlack, 32},
        {black, Quiet(kRook, "h8", "h2"), kWhite, 0},
        {black, Quiet(kRook, "h3", "h2"), kBlack, 32},
        {black, Quiet(kRook, "b2", "h2"), kBlack, 0},
        // The enemy king on its home rank is reason enough.
        {"r3k3/8/8/8/8/8/8/3RK3 w - - 0 1", Quiet(kRook, "d1", "d7"), kWhite, 32},
        {"4k2r/8/8/8/8/8/8/R3K3 b - - 0 1", Quiet(kRook, "h8", "h2"), kBlack, 32},
        // Neither pawns nor a king on the ranks in question.
        {"7r/8/4k3/8/8/4K3/8/3R4 w - - 0 1", Quiet(kRook, "d1", "d7"), kWhite, 0},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(Terms(*p, c.Rook, 0, c.ClockSide), c.Expected) << c.Fen << " " << MoveToUci(c.Rook);
    }
}

// The pawn tables do not depend on where the kings stand, so the difference between a castled and an
// uncastled king isolates the shelter terms.
TEST(MoveGain, PawnMovesBesideACastledKing) {
    struct Case {
        const char* Castled;
        const char* AtHome;
        Move Pawn;
        int Change;
    };
    const char* g1 = "rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w kq - 0 1";
    const char* e1 = "rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1";
    const char* g1g4 = "rnbqk2r/pppppppp/8/8/6p1/8/PPPPPPPP/RNBQ1RK1 w kq - 0 1";
    const char* e1g4 = "rnbqk2r/pppppppp/8/8/6p1/8/PPPPPPPP/RNBQK2R w KQkq - 0 1";
    const char* g8 = "rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R b KQ - 0 1";
    const char* e8 = "rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R b KQkq - 0 1";
    const char* b1 = "r2qkbnr/pppppppp/8/8/8/8/PPPPPPPP/1KQR1BNR w kq - 0 1";
    const char* e1q = "r2qkbnr/pppppppp/8/8/8/8/PPPPPPPP/R2QKBNR w KQkq - 0 1";
    const char* g8g5 = "rnbq1rk1/pppppppp/8/6P1/8/8/PPPPPPPP/RNBQK2R b KQ - 0 1";
    const char* e8g5 = "rnbqk2r/pppppppp/8/6P1/8/8/PPPPPPPP/RNBQK2R b KQkq - 0 1";
    const char* g1End = "4k3/pppppppp/8/8/8/8/PPPPPPPP/6K1 w - - 0 1";
    const char* e1End = "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1";
    const Case cases[] = {
        {g1, e1, Quiet(kPawn, "h2", "h3"), 32},       // g2 stands and g4 is free
        {g1g4, e1g4, Quiet(kPawn, "h2", "h3"), -32},  // g4 is taken
        {g1, e1, Quiet(kPawn, "h2", "h4"), -32},  // -64 in front of the king instead of -32 before castling
        {g1, e1, Quiet(kPawn, "g2", "g4"), -32},
        {g1, e1, Quiet(kPawn, "g2", "g3"), 0},
        {g1, e1, Quiet(kPawn, "a2", "a4"), 32},  // no longer an advance before castling
        {g1, e1, Quiet(kPawn, "e2", "e4"), 0},
        {g8, e8, Quiet(kPawn, "h7", "h6"), 32},
        {g8, e8, Quiet(kPawn, "g7", "g5"), -32},
        {g8, e8, Quiet(kPawn, "f7", "f6"), 0},
        {b1, e1q, Quiet(kPawn, "b2", "b4"), -32},
        {b1, e1q, Quiet(kPawn, "a2", "a4"), -32},
        {b1, e1q, Quiet(kPawn, "c2", "c4"), 0},
        {g8g5, e8g5, Quiet(kPawn, "h7", "h6"), -32},  // g5 is taken
        // No shelter terms in the endgame.
        {g1End, e1End, Quiet(kPawn, "h2", "h4"), 0},
        {g1End, e1End, Quiet(kPawn, "g2", "g4"), 0},
        {g1End, e1End, Quiet(kPawn, "h2", "h3"), 32},
    };
    for (const auto& c : cases) {
        auto castled = PrepareFen(c.Castled);
        auto atHome = PrepareFen(c.AtHome);
        const int clock = castled->pos.SideToMove;
        EXPECT_EQ(castled->Gain(c.Pawn, 0, clock) - atHome->Gain(c.Pawn, 0, clock), c.Change)
            << c.Castled << " " << MoveToUci(c.Pawn);
    }
}

// Every listed pawn move in front of a king in its corner costs 64, against the same move with the king at
// home. Without queens neither the advances before castling nor the king's home square count, so the
// difference is the shelter term alone.
TEST(MoveGain, ShelterMovesInFull) {
    struct Corner {
        const char* Castled;
        const char* AtHome;
        const char* Listed[7];
        const char* NotListed[2];
    };
    const Corner corners[] = {
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB2RK1 w kq - 0 1",
         "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1K2R w KQkq - 0 1",
         {"g2g4", "g2f3", "g2h3", "g3f4", "g3h4", "g3g4", "h2h4"},
         {"g2g3", "f2f4"}},
        {"rnb2rk1/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQ - 0 1",
         "rnb1k2r/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1",
         {"g7g5", "g7f6", "g7h6", "g6f5", "g6h5", "g6g5", "h7h5"},
         {"g7g6", "f7f5"}},
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/1KR2BNR w kq - 0 1",
         "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/R3KBNR w KQkq - 0 1",
         {"b2b4", "b2c3", "b2a3", "b3c4", "b3a4", "b3b4", "a2a4"},
         {"b2b3", "a2a3"}},
        {"1kr2bnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQ - 0 1",
         "r3kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1",
         {"b7b5", "b7c6", "b7a6", "b6c5", "b6a5", "b6b5", "a7a5"},
         {"b7b6", "c7c5"}},
    };
    const auto pawnMove = [](const char* uci) {
        const char from[3] = {uci[0], uci[1], 0};
        const char to[3] = {uci[2], uci[3], 0};
        return Quiet(kPawn, from, to);
    };
    for (const auto& c : corners) {
        auto castled = PrepareFen(c.Castled);
        auto atHome = PrepareFen(c.AtHome);
        ASSERT_TRUE(castled->ev.QueenlessMiddlegame) << c.Castled;
        const int clock = castled->pos.SideToMove;
        for (const char* uci : c.Listed)
            EXPECT_EQ(castled->Gain(pawnMove(uci), 0, clock) - atHome->Gain(pawnMove(uci), 0, clock), -64)
                << c.Castled << " " << uci;
        for (const char* uci : c.NotListed)
            EXPECT_EQ(castled->Gain(pawnMove(uci), 0, clock) - atHome->Gain(pawnMove(uci), 0, clock), 0)
                << c.Castled << " " << uci;
    }
}

// Wing and centre pawn advances while both kings may still castle, for both colours, against the same
// position without queens where the term does not count.
TEST(MoveGain, PawnAdvancesBeforeCastling) {
    struct Case {
        const char* WithQueens;
        const char* Without;
        Move Pawn;
        int Change;
    };
    const char* white = kStartFen.data();
    const char* whiteNoQueens = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1";
    const char* black = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
    const char* blackNoQueens = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1";
    // Black has castled long with a white queen on the board: its own advances are free again.
    const char* blackLong = "2kr1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQ - 0 1";
    const char* blackLongNoQueens = "2kr1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQ - 0 1";
    const Case cases[] = {
        {white, whiteNoQueens, Quiet(kPawn, "b3", "b4"), -32},
        {white, whiteNoQueens, Quiet(kPawn, "g3", "g4"), -32},
        {white, whiteNoQueens, Quiet(kPawn, "d4", "d5"), -16},
        {white, whiteNoQueens, Quiet(kPawn, "f4", "f5"), -16},
        {white, whiteNoQueens, Quiet(kPawn, "d3", "d4"), 0},
        {white, whiteNoQueens, Quiet(kPawn, "a4", "a5"), 0},
        {black, blackNoQueens, Quiet(kPawn, "a6", "a5"), -32},
        {black, blackNoQueens, Quiet(kPawn, "h6", "h5"), -32},
        {black, blackNoQueens, Quiet(kPawn, "c5", "c4"), -16},
        {black, blackNoQueens, Quiet(kPawn, "e5", "e4"), -16},
        {black, blackNoQueens, Quiet(kPawn, "e6", "e5"), 0},
        {black, blackNoQueens, Quiet(kPawn, "h5", "h4"), 0},
        {blackLong, blackLongNoQueens, Quiet(kPawn, "e5", "e4"), 0},
        {blackLong, blackLongNoQueens, Quiet(kPawn, "h6", "h5"), 0},
    };
    for (const auto& c : cases) {
        auto with = PrepareFen(c.WithQueens);
        auto without = PrepareFen(c.Without);
        ASSERT_TRUE(with->ev.QueenMiddlegame) << c.WithQueens;
        ASSERT_TRUE(without->ev.QueenlessMiddlegame) << c.Without;
        const int clock = with->pos.SideToMove;
        EXPECT_EQ(with->Gain(c.Pawn, 0, clock) - without->Gain(c.Pawn, 0, clock), c.Change)
            << c.WithQueens << " " << MoveToUci(c.Pawn);
    }
}

// A pawn move is judged on the pawn table of the side whose clock runs, whichever side moves: black's e7-e5
// climbs its own table but falls on white's, where e7 holds the passed value.
TEST(MoveGain, PawnMoveOnTheRunningClocksTable) {
    auto p = PrepareFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    const Move e7e5 = Quiet(kPawn, "e7", "e5");
    ASSERT_GT(p->Value(kBlack, kPawn, "e5"), p->Value(kBlack, kPawn, "e7"));
    ASSERT_LE(p->Value(kWhite, kPawn, "e5"), p->Value(kWhite, kPawn, "e7"));
    EXPECT_EQ(Terms(*p, e7e5, 0, kWhite) - Terms(*p, e7e5, 0, kBlack), -32);
}

TEST(KingNear, CornerSquares) {
    struct Case {
        const char* King;
        bool G1, G8, B1, B8;
    };
    const Case cases[] = {
        {"g1", true, false, false, false},  {"h1", true, false, false, false},
        {"g2", true, false, false, false},  {"h2", true, false, false, false},
        {"f1", false, false, false, false}, {"g3", false, false, false, false},
        {"g8", false, true, false, false},  {"h7", false, true, false, false},
        {"f7", false, false, false, false}, {"a1", false, false, true, false},
        {"b1", false, false, true, false},  {"c1", false, false, true, false},
        {"b2", false, false, true, false},  {"a2", false, false, false, false},
        {"c2", false, false, false, false}, {"a8", false, false, false, true},
        {"c8", false, false, false, true},  {"b7", false, false, false, true},
        {"a7", false, false, false, false}, {"c7", false, false, false, false},
    };
    for (const auto& c : cases) {
        for (int colour = 0; colour < 2; ++colour) {
            Position pos;
            pos.Board[Sq(c.King)].Kind = kKing;
            pos.Board[Sq(c.King)].Colour = ToColour(colour);
            EXPECT_EQ(KingNearG1(pos), c.G1) << c.King;
            EXPECT_EQ(KingNearG8(pos), c.G8) << c.King;
            EXPECT_EQ(KingNearB1(pos), c.B1) << c.King;
            EXPECT_EQ(KingNearB8(pos), c.B8) << c.King;
        }
    }
    Position pos;
    pos.Board[Sq("g1")].Kind = kQueen;
    EXPECT_FALSE(KingNearG1(pos));
}

}  // namespace
}  // namespace velmarik::eval_test
