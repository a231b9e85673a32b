/*
 * Runs one table of moves through both MoveText and PrinterMoveText, so each row pins the list
 * form and the printer form of the same move side by side.
 */
#include "display_fixture.h"

namespace velmarik {
namespace {

TEST(MoveNotation, SixCharactersWithGermanLetters) {
    struct Case {
        Move M;
        const char* Text;
        // Parts from Text only for king moves whose last argument is 1: White's castling prints as
        // the king's squares, Ke1-g1, while Black's keeps 0-0.
        const char* Printed;
    };
    // The x follows the captured kind and the last argument alone never adds it: d7 to c8 with
    // kRook gives Sd7xc8. Short results are padded with blanks, and an empty move gives six, so
    // every text keeps the same width.
    const Case cases[] = {
        {MakeMove(Sq("e2"), Sq("e4"), kPawn), "Be2-e4", "Be2-e4"},
        {MakeMove(Sq("g1"), Sq("f3"), kKnight, kPawn), "Sg1xf3", "Sg1xf3"},
        {MakeMove(Sq("e7"), Sq("e8"), kQueen, kNone, 1), "De7-e8", "De7-e8"},  // promotion: the new kind
        {MakeMove(Sq("d7"), Sq("c8"), kKnight, kRook, 1), "Sd7xc8", "Sd7xc8"},
        {MakeMove(Sq("d5"), Sq("e6"), kPawn, kNone, 1), "Bd5-e6", "Bd5-e6"},  // en passant: Captured 0
        {MakeMove(Sq("a1"), Sq("a8"), kRook, kBishop), "Ta1xa8", "Ta1xa8"},
        {MakeMove(Sq("c1"), Sq("h6"), kBishop), "Lc1-h6", "Lc1-h6"},
        {MakeMove(Sq("e1"), Sq("g1"), kKing, kNone, 1), " 0-0  ", "Ke1-g1"},
        {MakeMove(Sq("e1"), Sq("c1"), kKing, kNone, 1), "0-0-0 ", "Ke1-c1"},
        {MakeMove(Sq("e8"), Sq("g8"), kKing, kNone, 1), " 0-0  ", " 0-0  "},
        {MakeMove(Sq("e8"), Sq("c8"), kKing, kNone, 1), "0-0-0 ", "0-0-0 "},
        {MakeMove(Sq("e4"), Sq("f6"), kKing, kNone, 1), " 0-0  ", "      "},  // no castling square
        {MakeMove(Sq("e1"), Sq("f1"), kKing), "Ke1-f1", "Ke1-f1"},
        {Move{}, "      ", "      "},
        {NullMove, "      ", "      "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveText(c.M), c.Text);
        EXPECT_EQ(PrinterMoveText(c.M), c.Printed);
    }
}

}  // namespace
}  // namespace velmarik
