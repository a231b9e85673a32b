#include <gtest/gtest.h>

#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

using test::FromFen;
using test::Sq;

TEST(AttackedByOpponent, KnightOnF3ChecksTheKingWithoutAWalk) {
    Position pos = FromFen(kStartFen);
    EXPECT_FALSE(AttackedByOpponent(pos, Sq("e1")));
    EXPECT_FALSE(InCheck(pos));
    pos = FromFen("rnbqkb1r/pppppppp/8/8/8/5n2/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_TRUE(AttackedByOpponent(pos, Sq("e1")));
    EXPECT_TRUE(InCheck(pos));
}

TEST(AttackedByOpponent, RookWalkStopsAtTheKing) {
    // White rook a1 and king e1 alone on the first rank, black to move: Opponent is white.
    const Position pos = FromFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
    struct Row {
        const char* square;
        bool attacked;
    };
    for (const Row row :
         {Row{"d1", true}, Row{"f1", true}, Row{"g1", false}, Row{"h1", false}, Row{"b1", true}}) {
        EXPECT_EQ(AttackedByOpponent(pos, Sq(row.square)), row.attacked) << row.square;
    }
    EXPECT_FALSE(AttackedBySideToMove(pos, Sq("d1")));
    EXPECT_TRUE(AttackedBySideToMove(pos, Sq("d7")));
}

TEST(PieceAttacksSquare, PawnsCoverDiagonalsOnly) {
    const Position pos = FromFen("4k3/8/8/3ppp2/4P3/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(PieceAttacksSquare(pos, kPawn, kWhite, Sq("e4"), Sq("e5")));
    EXPECT_TRUE(PieceAttacksSquare(pos, kPawn, kWhite, Sq("e4"), Sq("d5")));
    EXPECT_TRUE(PieceAttacksSquare(pos, kPawn, kWhite, Sq("e4"), Sq("f5")));
    EXPECT_TRUE(PieceAttacksSquare(pos, kPawn, kBlack, Sq("e5"), Sq("d4")));
    EXPECT_FALSE(PieceAttacksSquare(pos, kPawn, kBlack, Sq("e5"), Sq("d6")));
    EXPECT_FALSE(PieceReaches(pos, kPawn, Sq("e4"), Sq("d5")));  // pawns never "reach"
}

TEST(PieceAttacksSquare, SlidersAndNeighbours) {
    const Position pos = FromFen("4k3/8/8/3p4/8/1Q6/p7/4K3 w - - 0 1");
    struct Row {
        PieceKind kind;
        const char* from;
        const char* to;
        bool covers;
    };
    const Row rows[] = {
        {kQueen, "b3", "c4", true},   // neighbour, target empty
        {kQueen, "b3", "a2", true},   // neighbour, target occupied
        {kQueen, "b3", "d5", true},   // the target itself is occupied
        {kQueen, "b3", "e6", false},  // behind the pawn on d5
        {kQueen, "b3", "b3", false},  // never its own square
        {kRook, "b3", "d5", false},   // wrong line for a rook
        {kBishop, "b3", "d5", true}, {kKnight, "b3", "d4", true}, {kKnight, "b3", "d5", false},
        {kKing, "e1", "f2", true},   {kKing, "e1", "g1", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PieceAttacksSquare(pos, row.kind, kWhite, Sq(row.from), Sq(row.to)), row.covers)
            << row.kind << " " << row.from << "-" << row.to;
        EXPECT_EQ(PieceReaches(pos, row.kind, Sq(row.from), Sq(row.to)), row.covers)
            << row.kind << " " << row.from << "-" << row.to;
    }
}

TEST(AttackedByOpponent, FindsAPromotedQueenAtAHighListIndex) {
    // The white pawn on b7 promotes; its list index lies beyond the white officers.
    Position pos = FromFen("7k/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const int index = pos.Board[static_cast<std::size_t>(Sq("b7"))].ListIndex;
    ASSERT_GT(index, pos.LastOfficer[kWhite]);
    test::Play(pos, "b7b8q");
    EXPECT_GE(pos.LastOfficer[kWhite], index);
    EXPECT_TRUE(InCheck(pos));  // black to move, the new queen on b8 attacks h8 along the rank
}

}  // namespace
}  // namespace velmarik
