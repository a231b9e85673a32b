/*
 * Pins down the data that the rules work on: piece letters, the order in which squares are walked
 * to number the pieces, the piece lists and the attack table. A square's number is its rank times
 * 16 plus its file, both from 0, so a1 is 0, a2 is 16 and files 8 to 15 lie off the board. The
 * list tests set pieces on the board, call RebuildPieceLists and then read the entries. A cell's
 * ListIndex and an entry's Square must lead to each other.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "rules/position.h"
#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

using test::Sq;

// The blank that stands for "no piece" in PieceLetters, the string's end and lower case name no kind.
TEST(KindOfLetter, ReadsTheGermanPieceLettersOnly) {
    struct Case {
        char Letter;
        PieceKind Kind;
    };
    // The letters stand for Koenig, Dame, Turm, Laeufer, Springer and Bauer. Q and N are the
    // English letters for queen and knight, so they must give kNone.
    const Case cases[] = {{'K', kKing},   {'D', kQueen}, {'T', kRook}, {'L', kBishop},
                          {'S', kKnight}, {'B', kPawn},  {' ', kNone}, {'\0', kNone},
                          {'k', kNone},   {'Q', kNone},  {'N', kNone}};
    for (const Case& c : cases) EXPECT_EQ(KindOfLetter(c.Letter), c.Kind) << int{c.Letter};
}

// In the pairs checked, a square is followed by 0x77 minus itself: a2 is 16, and 119 - 16 = 103 is
// h7. Each pair of files takes 16 places (a with h, b with g, c with f, d with e), which puts c1
// at 32 and d1 at 48.
TEST(ListOrder, PairsEachSquareWithItsMirrorOuterFilesFirst) {
    const auto& order = ListOrder();
    const std::array<std::string_view, 20> start{"a1", "h8", "a2", "h7", "a3", "h6", "a4", "h5", "a5", "h4",
                                                 "a6", "h3", "a7", "h2", "a8", "h1", "b1", "g8", "b2", "g7"};
    for (std::size_t i = 0; i < start.size(); ++i) EXPECT_EQ(order[i], Sq(start[i])) << i;
    EXPECT_EQ(order[32], Sq("c1"));
    EXPECT_EQ(order[48], Sq("d1"));
    EXPECT_EQ(order[62], Sq("d8"));
    EXPECT_EQ(order[63], Sq("e1"));
    // With an entry at index 63, all entries on the board and none repeated, the walk must cover
    // all 64 squares.
    std::array<bool, 128> seen{};
    for (const std::uint8_t s : order) {
        ASSERT_TRUE(OnBoard(s));
        EXPECT_FALSE(seen[s]) << int{s};
        seen[s] = true;
    }
}

TEST(InitialPosition, ListsAsBuilt) {
    Position pos;
    SetUpInitialPosition(pos);
    struct Row {
        int index;
        PieceKind kind;
        const char* white;
        const char* black;
    };
    // Kinds come in the order king, queen, rooks, bishops, knights, pawns, and the list order
    // decides within a kind. The walk meets a1 and h8 first and a8 much later, so entry 2 is a1
    // for White but h8 for Black.
    const Row rows[] = {
        {0, kKing, "e1", "e8"},   {1, kQueen, "d1", "d8"},  {2, kRook, "a1", "h8"},
        {3, kRook, "h1", "a8"},   {4, kBishop, "c1", "f8"}, {5, kBishop, "f1", "c8"},
        {6, kKnight, "b1", "g8"}, {7, kKnight, "g1", "b8"}, {8, kPawn, "a2", "h7"},
        {9, kPawn, "h2", "a7"},   {10, kPawn, "b2", "g7"},  {11, kPawn, "g2", "b7"},
        {12, kPawn, "c2", "f7"},  {13, kPawn, "f2", "c7"},  {14, kPawn, "d2", "e7"},
        {15, kPawn, "e2", "d7"},
    };
    for (const Row& row : rows) {
        const auto i = static_cast<std::size_t>(row.index);
        EXPECT_EQ(pos.PieceList[kWhite][i].Kind, row.kind) << row.index;
        EXPECT_EQ(pos.PieceList[kWhite][i].Square, Sq(row.white)) << row.index;
        EXPECT_EQ(pos.PieceList[kBlack][i].Kind, row.kind) << row.index;
        EXPECT_EQ(pos.PieceList[kBlack][i].Square, Sq(row.black)) << row.index;
    }
    for (std::size_t c = 0; c < 2; ++c) {
        // Both fields hold an index, not a count: eight officers end at 7 and sixteen pieces at
        // 15.
        EXPECT_EQ(pos.LastOfficer[c], 7);
        EXPECT_EQ(pos.LastPiece[c], 15);
    }
    // Cells 0 to 119 run from a1 to h8 and include the off-board cells between the ranks. Index
    // 16, one past the last entry, marks a cell without a piece.
    for (int s = 0; s < 120; ++s) {
        const BoardCell& cell = pos.Board[static_cast<std::size_t>(s)];
        if (cell.Kind == 0) {
            EXPECT_EQ(cell.ListIndex, 16) << s;
        } else {
            EXPECT_EQ(
                pos.PieceList[static_cast<std::size_t>(cell.Colour)][static_cast<std::size_t>(cell.ListIndex)]
                    .Square,
                s);
        }
    }
    EXPECT_EQ(pos.SideToMove, kWhite);
    EXPECT_EQ(pos.Opponent, kBlack);
}

TEST(RebuildPieceLists, EmptyBoard) {
    Position pos;
    SetUpInitialPosition(pos);
    // The lists still hold the initial pieces here, so the rebuild has to wipe old entries as well
    // as write new ones.
    ClearBoard(pos);
    RebuildPieceLists(pos);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(pos.LastOfficer[c], -1);
        EXPECT_EQ(pos.LastPiece[c], -1);
        for (const PieceListEntry& entry : pos.PieceList[c]) EXPECT_EQ(entry.Kind, 0);
    }
}

TEST(RebuildPieceLists, KingQueenAndEightPawns) {
    Position pos;
    ClearBoard(pos);
    PutPiece(pos, kKing, kWhite, Sq("g1"));
    PutPiece(pos, kQueen, kWhite, Sq("d1"));
    for (int f = 0; f < 8; ++f) PutPiece(pos, kPawn, kWhite, MakeSquare(1, f));
    RebuildPieceLists(pos);
    EXPECT_EQ(pos.PieceList[kWhite][0].Kind, kKing);
    EXPECT_EQ(pos.PieceList[kWhite][1].Kind, kQueen);
    for (std::size_t i = 2; i <= 9; ++i) EXPECT_EQ(pos.PieceList[kWhite][i].Kind, kPawn) << i;
    // The queen at 1 is the last entry before the pawns, which fill 2 to 9.
    EXPECT_EQ(pos.LastOfficer[kWhite], 1);
    EXPECT_EQ(pos.LastPiece[kWhite], 9);
    EXPECT_EQ(pos.LastPiece[kBlack], -1);
}

TEST(RebuildPieceLists, SameKindInListOrder) {
    Position pos;
    ClearBoard(pos);
    PutPiece(pos, kKing, kWhite, Sq("e1"));
    PutPiece(pos, kKing, kBlack, Sq("e8"));
    // Each side's rooks are put down against the list order, so the expected order cannot come
    // from the order of the PutPiece calls.
    PutPiece(pos, kRook, kWhite, Sq("h1"));
    PutPiece(pos, kRook, kWhite, Sq("a1"));
    PutPiece(pos, kRook, kBlack, Sq("a8"));
    PutPiece(pos, kRook, kBlack, Sq("h8"));
    RebuildPieceLists(pos);
    EXPECT_EQ(pos.PieceList[kWhite][1].Square, Sq("a1"));
    EXPECT_EQ(pos.PieceList[kWhite][2].Square, Sq("h1"));
    EXPECT_EQ(pos.PieceList[kBlack][1].Square, Sq("h8"));
    EXPECT_EQ(pos.PieceList[kBlack][2].Square, Sq("a8"));
}

TEST(RebuildPieceLists, IgnoresCellsOffTheBoard) {
    Position pos;
    ClearBoard(pos);
    PutPiece(pos, kKing, kWhite, Sq("e1"));
    PutPiece(pos, kRook, kWhite, ToSquare(8));      // file 8 of the first rank
    PutPiece(pos, kQueen, kBlack, ToSquare(0x7f));  // file 15 of the eighth rank
    PutPiece(pos, kQueen, kBlack, ToSquare(200));   // no cell: ignored
    RebuildPieceLists(pos);
    EXPECT_EQ(pos.LastPiece[kWhite], 0);
    EXPECT_EQ(pos.LastPiece[kBlack], -1);
    // The rook put on this cell gets no entry, so the cell keeps the index of an empty one.
    EXPECT_EQ(pos.Board[8].ListIndex, 16);
}

TEST(RebuildPieceLists, NeverWritesPastSixteenEntries) {
    Position pos;
    ClearBoard(pos);
    PutPiece(pos, kKing, kWhite, Sq("e1"));
    for (int f = 0; f < 8; ++f) PutPiece(pos, kPawn, kWhite, MakeSquare(1, f));
    for (int f = 0; f < 8; ++f) PutPiece(pos, kPawn, kWhite, MakeSquare(2, f));
    RebuildPieceLists(pos);  // 17 white pieces: the last one in list order gets no entry
    EXPECT_EQ(pos.LastPiece[kWhite], 15);
}

TEST(AttackTable, EntriesByRelation) {
    struct Row {
        int difference;
        int kinds;
        int step;
    };
    // Kinds adds up one bit per kind: king 1, queen 2, rook 4, bishop 8, knight 16. A difference
    // of 1 is a neighbour on the rank, so 1 + 2 + 4 = 7; at 3 the king drops out, leaving 6. Step
    // is what a slider adds per square: 34 is two steps of 17. A knight's Step is its whole jump.
    const Row rows[] = {
        {1, 7, 1},      {-16, 7, -16},    {3, 6, 1},       {-112, 6, -16}, {17, 11, 17},
        {-15, 11, -15}, {34, 10, 17},     {-105, 10, -15}, {14, 16, 14},   {-33, 16, -33},
        {0, 0, 0},      {2 + 16, 16, 18}, {8, 0, 0},       {35, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AttackTable[row.difference].Kinds, row.kinds) << row.difference;
        EXPECT_EQ(AttackTable[row.difference].Step, row.step) << row.difference;
    }
}

// The table is there before anything runs and cannot be written; BuildAttackTable, the start-up step, finds
// it whole, and the check it makes tells a damaged copy from it.
TEST(AttackTable, BuildAttackTableChecksTheReadOnlyTable) {
    static_assert(std::is_const_v<decltype(AttackTable)>);
    EXPECT_TRUE(BuildAttackTable());
    AttackTableType damaged = AttackTable;
    EXPECT_TRUE(IsBuiltAttackTable(damaged));
    damaged[1] = {};
    EXPECT_FALSE(IsBuiltAttackTable(damaged));
    // Each kind of damage starts from a fresh copy; otherwise the earlier fault alone would make
    // the check fail.
    damaged = AttackTable;
    damaged[-33].Step = 5;
    EXPECT_FALSE(IsBuiltAttackTable(damaged));
    damaged = AttackTable;
    damaged[100].Kinds = KindBit[kKnight];  // an entry where no piece reaches
    EXPECT_FALSE(IsBuiltAttackTable(damaged));
}

}  // namespace
}  // namespace velmarik
