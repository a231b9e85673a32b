#include <gtest/gtest.h>

#include "eval/tables.h"
#include "eval_fixture.h"

namespace velmarik::eval_test {
namespace {

TEST(PositionalCorrections, InitialPositionCounts) {
    auto p = PrepareFen(kInitialFen);
    const EvalTables& ev = p->ev;
    EXPECT_EQ(ev.MinorsAtHome[kWhite], 4);
    EXPECT_EQ(ev.MinorsAtHome[kBlack], 4);
    EXPECT_EQ(ev.KingsOnFirstRank, 1);
    EXPECT_EQ(ev.KingsOnEighthRank, 1);
    EXPECT_EQ(ev.KingsOnSecondRank, 0);
    EXPECT_EQ(ev.KingsOnSeventhRank, 0);
    EXPECT_EQ(ev.PawnsOnSecondRank, 8);
    EXPECT_EQ(ev.PawnsOnSeventhRank, 8);
}

// The raise is what the rook holds above its file value and line sum (no passed pawns here). d2 and e2 are
// replaced by 31 instead, being the bishops' way out, and so are d3 and e3 before the centre pawns.
TEST(PositionalCorrections, InitialPositionRookRaises) {
    auto p = PrepareFen(kInitialFen);
    struct Case {
        const char* Square;
        int Raise;
    };
    const Case cases[] = {{"a1", 10}, {"b1", 10}, {"c1", 20}, {"d1", 20}, {"e1", 20}, {"f1", 20}, {"g1", 10},
                          {"h1", 10}, {"a2", 0},  {"b2", 0},  {"c2", 10}, {"f2", 10}, {"g2", 0},  {"h2", 0},
                          {"a3", 0},  {"h3", 0},  {"a7", 20}, {"d7", 20}, {"h7", 20}, {"a8", 0},  {"e8", 0}};
    for (const auto& c : cases) {
        const Square s = Sq(c.Square);
        for (const Colour colour : {kWhite, kBlack}) {
            const Square mine = colour == kWhite ? s : ToSquare(s ^ 0x70);  // black's raises mirror white's
            const int base = RookFileTable[mine] + p->ev.LineSum[colour][0][mine];
            EXPECT_EQ(p->ev.PieceSquare[colour][kRook][mine] - base, c.Raise)
                << c.Square << " colour " << colour;
        }
    }
    for (int kind : {kQueen, kRook}) {
        for (const char* square : {"d2", "e2", "d3", "e3"})
            EXPECT_EQ(p->Value(kWhite, kind, square), 31) << square;
        for (const char* square : {"d7", "e7", "d6", "e6"})
            EXPECT_EQ(p->Value(kBlack, kind, square), 31) << square;
    }
}

// The rook raises line by line, in positions without the initial position's overlaps. A raise is what the
// rook holds above its file value and line sum.
TEST(PositionalCorrections, RookRaisesByCount) {
    struct Case {
        const char* Fen;
        velmarik::Colour Colour;
        const char* Square;
        int Raise;
    };
    const char* kingOnSecond = "4k3/8/8/8/8/8/4K3/8 w - - 0 1";
    const char* kingOnSeventh = "8/4k3/8/8/8/8/8/4K3 w - - 0 1";
    const char* onePawnOnSecond = "4k3/8/8/8/8/4K3/P7/8 w - - 0 1";
    const char* twoPawnsOnSecond = "4k3/8/8/8/8/4K3/PP6/8 w - - 0 1";
    const char* onePawnOnSeventh = "8/p7/4k3/8/8/8/8/4K3 w - - 0 1";
    const char* twoPawnsOnSeventh = "8/pp6/4k3/8/8/8/8/4K3 w - - 0 1";
    const Case cases[] = {
        {kingOnSecond, kWhite, "a2", 10},    {kingOnSecond, kWhite, "h2", 10},
        {kingOnSecond, kBlack, "a2", 0},     {kingOnSecond, kWhite, "c1", 0},
        {kingOnSecond, kWhite, "a7", 10},    {kingOnSecond, kBlack, "a8", 10},
        {kingOnSecond, kBlack, "c7", 10},    {kingOnSecond, kBlack, "a7", 0},
        {kingOnSeventh, kBlack, "a7", 10},   {kingOnSeventh, kBlack, "h7", 10},
        {kingOnSeventh, kWhite, "a7", 0},    {kingOnSeventh, kBlack, "a2", 10},
        {kingOnSeventh, kWhite, "c2", 10},   {kingOnSeventh, kWhite, "a2", 0},
        {onePawnOnSecond, kBlack, "h2", 0},  {twoPawnsOnSecond, kBlack, "h2", 10},
        {onePawnOnSeventh, kWhite, "h7", 0}, {twoPawnsOnSeventh, kWhite, "h7", 10},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        const Square s = Sq(c.Square);
        EXPECT_EQ(p->Value(c.Colour, kRook, c.Square) - RookFileTable[s] - p->ev.LineSum[c.Colour][0][s],
                  c.Raise)
            << c.Fen << " " << c.Square << " colour " << c.Colour;
    }
}

TEST(PositionalCorrections, BlockersLookAtTheKindOnly) {
    // A black pawn on d2 blocks the d3 square for white's pieces just as a white one would.
    auto p = PrepareFen("4k3/8/8/8/8/8/3p4/7K w - - 0 1");
    for (int kind : {kQueen, kRook, kBishop, kKnight}) EXPECT_EQ(p->Value(kWhite, kind, "d3"), 31) << kind;
    EXPECT_EQ(p->Value(kWhite, kKnight, "e3"), KnightTable[Sq("e3")]);
    EXPECT_EQ(p->Value(kBlack, kKnight, "d3"), KnightTable[Sq("d3")]);
}

struct ValueCase {
    const char* Fen;
    int Colour, Kind;
    const char* Square;
    int Expected;
};

TEST(PositionalCorrections, BishopKnightAndPawnValues) {
    const ValueCase cases[] = {
        {"r2qk2r/8/8/8/8/6P1/7P/R2QK2R w - - 0 1", kWhite, kBishop, "g2", 82},
        {"r2qk2r/2p5/1p6/8/8/8/8/R2QK2R w - - 0 1", kWhite, kBishop, "a7", 28},
        {"r2qk2r/2p5/1p6/8/8/8/8/R2QK2R w - - 0 1", kBlack, kBishop, "b7", 82},
        {"r2qk2r/8/8/8/8/8/1PP5/R2QK2R w - - 0 1", kBlack, kBishop, "a2", 28},
        {"r2qk2r/8/8/8/8/8/5PP1/R2QK2R w - - 0 1", kBlack, kBishop, "h2", 28},
        {"r2qk2r/8/8/8/8/1P6/2P5/R2QK2R w - - 0 1", kWhite, kBishop, "b2", 82},
        {"r2qk2r/5p2/6p1/8/8/8/8/R2QK2R w - - 0 1", kBlack, kBishop, "g7", 82},
        {"r2qk2r/5p2/6p1/8/8/8/8/R2QK2R w - - 0 1", kWhite, kBishop, "h7", 28},
        // The bishops' way out is closed to queens and rooks only: d2 keeps the bishop's own value, 31 from
        // the table and the diagonals c3-a5, e3-h6, c1 and e1.
        {kInitialFen, kWhite, kBishop, "d2", 31 + 21},
        {kInitialFen, kWhite, kKnight, "d2", 56},
        {kInitialFen, kWhite, kKnight, "e2", 56},
        {kInitialFen, kBlack, kKnight, "d7", 56},
        {kInitialFen, kBlack, kKnight, "c6", 56},
        // Wing pawns without their neighbour towards the centre, and the empty centre squares at home.
        {"r2qk2r/8/8/8/8/8/P1P4P/R2QK2R w - - 0 1", kWhite, kPawn, "a2", 26},
        {"r2qk2r/8/8/8/8/8/P1P4P/R2QK2R w - - 0 1", kWhite, kPawn, "c2", 36},
        {"r2qk2r/8/8/8/8/8/P1P4P/R2QK2R w - - 0 1", kWhite, kPawn, "h2", 26},
        {"r2qk2r/8/8/8/8/8/P1P4P/R2QK2R w - - 0 1", kWhite, kPawn, "d2", 26},
        {"r2qk2r/8/8/8/8/8/P1P4P/R2QK2R w - - 0 1", kBlack, kPawn, "d7", 26},
        {"r2qk2r/8/8/8/8/8/P1P4P/R2QK2R w - - 0 1", kBlack, kPawn, "f7", 36},
        {"r2qk2r/8/8/8/8/8/P6P/R2QK2R w - - 0 1", kWhite, kPawn, "d3", 46},
        {"r2qk2r/8/8/8/8/8/P6P/R2QK2R w - - 0 1", kWhite, kPawn, "e3", 46},
        {"r2qk2r/8/8/8/8/8/P6P/R2QK2R w - - 0 1", kWhite, kPawn, "b2", 36},
        {"r2qk2r/2p5/8/8/8/8/8/R2QK2R w - - 0 1", kBlack, kPawn, "d6", 51},
        {"r2qk2r/2p5/8/8/8/8/8/R2QK2R w - - 0 1", kBlack, kPawn, "e6", 46},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(p->Value(c.Colour, c.Kind, c.Square), c.Expected) << c.Fen << " " << c.Square;
    }
}

TEST(PositionalCorrections, NoBishopValuesInTheEndgame) {
    auto p = PrepareFen("4k3/8/8/8/8/6P1/7P/4K3 w - - 0 1");
    ASSERT_TRUE(p->ev.Endgame);
    EXPECT_EQ(p->Value(kWhite, kBishop, "g2"), BishopTable[Sq("g2")] + p->ev.LineSum[kWhite][1][Sq("g2")]);
}

TEST(PositionalCorrections, MaterialAdvantageKeepsTheLastCounts) {
    Prepared p;
    p.Load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(p.ev.MinorsAtHome[kWhite], 0);  // never computed yet
    EXPECT_EQ(p.ev.KingsOnFirstRank, 0);
    p.Load(kInitialFen);
    p.Load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    ASSERT_TRUE(p.ev.MaterialAdvantage);
    EXPECT_EQ(p.ev.MinorsAtHome[kWhite], 4);
    EXPECT_EQ(p.ev.MinorsAtHome[kBlack], 4);
    EXPECT_EQ(p.ev.KingsOnFirstRank, 1);
    EXPECT_EQ(p.ev.PawnsOnSecondRank, 8);
    EXPECT_EQ(p.ev.PawnsOnSeventhRank, 8);
    EXPECT_EQ(p.Value(kWhite, kRook, "a1"), 0);  // and no rook raise either
}

TEST(ShelterCastlingBonus, MissingShelterPawnsOfTheSideToMove) {
    struct Case {
        const char* Fen;
        int KingSide, QueenSide;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPP1P/RNBQKBNR w KQkq - 0 1", 0, 40},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPP2/RNBQKBNR w KQkq - 0 1", -40, 40},
        {"rnbqkbnr/pppppppp/8/8/8/6P1/PPPPPP1P/RNBQKBNR w KQkq - 0 1", 80, 40},
        {"rnbqkbnr/pppppppp/8/8/8/8/3PPPPP/RNBQKBNR w KQkq - 0 1", 80, -40},
        {"rnbqkbnr/pppppppp/8/8/8/8/P1PPPPPP/RNBQKBNR w KQkq - 0 1", 80, 0},
        // Only the side to move counts, and a pawn of either colour shelters.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPP1P/RNBQKBNR b KQkq - 0 1", 80, 40},
        {"rnbqkbnr/pppppp1p/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0, 40},
        {"rnbqkbnr/pp1ppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 80, 20},
        {"rnbqkbnr/pppppp1p/8/8/8/6p1/PPPPPP1P/RNBQKBNR w KQkq - 0 1", 80, 40},
        // Nothing in the endgame.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 80, 40},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(p->ev.KingSideCastlingBonus, c.KingSide) << c.Fen;
        EXPECT_EQ(p->ev.QueenSideCastlingBonus, c.QueenSide) << c.Fen;
    }
}

}  // namespace
}  // namespace velmarik::eval_test
