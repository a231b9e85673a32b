/*
 * Checks how a chess position becomes coloured text cells, and how a screen cell leads back to its
 * square. The tests fill the fixture's position with Put, Clear or Initial, paint it through Draw
 * and compare characters, attributes and cursor with fixed expectations. Painting is incremental,
 * with d.ShownBoard holding what stands on the screen, so several tests take a snapshot and let
 * ChangedSquares count what a further call altered. Screen columns and rows count from 1, and
 * d.BoardFlipped has to be set before drawing because it decides where a square lands.
 */
#include "display_fixture.h"

namespace velmarik {
namespace {

class BoardTest : public DisplayTest {
  protected:
    void Put(const char* square, PieceKind kind, Colour colour) {
        CellOf(pos, Sq(square)) = {kind, colour, 0};
    }
    void Clear(const char* square) { CellOf(pos, Sq(square)) = BoardCell{}; }
    // Both colours use the same back rank file by file, so king faces king on the e-file. Ranks 3
    // to 6 are not touched; whatever a test put there before stays.
    void Initial() {
        for (int f = 0; f < 8; ++f) {
            const PieceKind kind = InitialBackRank[static_cast<std::size_t>(f)];
            CellOf(pos, MakeSquare(0, f)) = {kind, kWhite, 0};
            CellOf(pos, MakeSquare(1, f)) = {kPawn, kWhite, 0};
            CellOf(pos, MakeSquare(6, f)) = {kPawn, kBlack, 0};
            CellOf(pos, MakeSquare(7, f)) = {kind, kBlack, 0};
        }
    }
    // The full redraw has to come first, since it clears the screen and would wipe pieces painted
    // earlier. DrawBoard takes the flag by reference and resets it, hence the local variable.
    void Draw() {
        bool full = true;
        DrawBoard(p, d, full);
        UpdateBoard(p, d, pos);
    }
    // The 5 x 2 cells of a square as drawn, row after row.
    std::string SquareText(Square square) const {
        // For a1 on an upright board this reads columns 2 to 6 of rows 17 and 18 into one string
        // of ten characters.
        int c = SquareColumn(d, square), r = SquareRow(d, square);
        return ScreenText(p, r, c, c + 4) + ScreenText(p, r + 1, c, c + 4);
    }
    // Reads the top left cell as a sample for the whole square.
    std::uint8_t SquareAttr(Square square) const {
        return Attr(SquareColumn(d, square), SquareRow(d, square));
    }
    // Counts the squares whose cells change between two snapshots.
    int ChangedSquares(const TextScreen& before) const {
        int n = 0;
        for (const Square s : AllSquares) {
            int c = SquareColumn(d, s), r = SquareRow(d, s);
            // One differing cell is enough. Collecting the result in a flag keeps a square from
            // being counted up to ten times.
            bool changed = false;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 5; ++dx)
                    changed |= !(before.At(c + dx, r + dy) == p.Screen.At(c + dx, r + dy));
            n += changed;
        }
        return n;
    }
    // gtest builds a new fixture object for each test, so pieces placed in one test never turn up
    // in another.
    Position pos;
};

TEST_F(BoardTest, SquaresStandWhereTheGeometrySays) {
    struct Case {
        const char* Square;
        bool Flipped;
        int Column, Row;
    };
    // Upright, the column is 2 + 5 * file and the row 17 - 2 * rank, both counted from 0: e2 is
    // file 4, rank 1, hence column 22, row 15. Flipped, they are 37 - 5 * file and 3 + 2 * rank,
    // which puts e2 at column 17, row 5.
    const Case cases[] = {
        {"a1", false, 2, 17}, {"h1", false, 37, 17}, {"a8", false, 2, 3},
        {"h8", false, 37, 3}, {"e2", false, 22, 15}, {"a1", true, 37, 3},
        {"h8", true, 2, 17},  {"h1", true, 2, 3},    {"e2", true, 17, 5},
    };
    for (const Case& c : cases) {
        d.BoardFlipped = c.Flipped;
        EXPECT_EQ(SquareColumn(d, Sq(c.Square)), c.Column) << c.Square << c.Flipped;
        EXPECT_EQ(SquareRow(d, Sq(c.Square)), c.Row) << c.Square << c.Flipped;
        // The last two arguments are offsets inside the square: 3 columns to the right and 1 row
        // down from its top left cell.
        PlaceOnSquare(p, d, Sq(c.Square), 3, 1);
        EXPECT_EQ(p.Screen.CursorColumn, c.Column + 3);
        EXPECT_EQ(p.Screen.CursorRow, c.Row + 1);
    }
}

TEST_F(BoardTest, SpiralRunsFromA1Inwards) {
    // Up the a-file, along rank 8, down the h-file and back along rank 1 to b1, then the same turn
    // one ring further in until e4. With all 64 names listed, a missing or repeated square cannot
    // slip through.
    const char* names[64] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "b8", "c8", "d8", "e8", "f8",
                             "g8", "h8", "h7", "h6", "h5", "h4", "h3", "h2", "h1", "g1", "f1", "e1", "d1",
                             "c1", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "c7", "d7", "e7", "f7", "g7",
                             "g6", "g5", "g4", "g3", "g2", "f2", "e2", "d2", "c2", "c3", "c4", "c5", "c6",
                             "d6", "e6", "f6", "f5", "f4", "f3", "e3", "d3", "d4", "d5", "e5", "e4"};
    for (int i = 0; i < 64; ++i) EXPECT_EQ(SquareSpiral[static_cast<std::size_t>(i)], Sq(names[i])) << i;
}

TEST_F(BoardTest, InitialPositionPaintsTheThirtyTwoPiecesThenNothing) {
    Initial();
    Draw();
    // A piece has ten consecutive codes, five for the upper row and five for the lower. The rook's
    // run from 0x9E to 0xA7.
    EXPECT_EQ(SquareText(Sq("a1")), "\x9E\x9F\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7");
    EXPECT_EQ(SquareText(Sq("e1")), "\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5");
    EXPECT_EQ(SquareText(Sq("d8")), "\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB");
    EXPECT_EQ(SquareText(Sq("g8")), "\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93");
    EXPECT_EQ(SquareText(Sq("c1")), " \x95\x96\x97  \x9A\x9B\x9C ");  // the frame glyphs left out
    EXPECT_EQ(SquareText(Sq("e2")), " \x81\x82\x83  \x86\x87\x88 ");
    EXPECT_EQ(SquareText(Sq("e4")), "          ");
    struct Colours {
        const char* Square;
        std::uint8_t Attr;
    };
    // The high digit is the square, 7 for light and 6 for dark; the low digit is the piece, F for
    // White and 0 for Black. On an empty square both digits are equal, so e4 reads 0x77.
    const Colours colours[] = {{"a1", 0x6F}, {"b1", 0x7F}, {"a8", 0x70}, {"h8", 0x60},
                               {"e4", 0x77}, {"d4", 0x66}, {"a2", 0x7F}};
    for (const Colours& c : colours) EXPECT_EQ(SquareAttr(Sq(c.Square)), c.Attr) << c.Square;
    int drawn = 0;
    // The board array has 120 entries for 64 squares, so OnBoard must sort out the rest before
    // Kind counts as a piece.
    for (int s = 0; s < 120; ++s) drawn += OnBoard(s) && d.ShownBoard[static_cast<std::size_t>(s)].Kind != 0;
    EXPECT_EQ(drawn, 32);
    // The cursor and colours wait at the prompt field.
    EXPECT_EQ(p.Screen.CursorColumn, 50);
    EXPECT_EQ(p.Screen.CursorRow, 17);
    EXPECT_EQ(p.Screen.Attribute, 0x70);

    TextScreen before = p.Screen;
    UpdateBoard(p, d, pos);
    EXPECT_EQ(ChangedSquares(before), 0);
}

TEST_F(BoardTest, ACaptureRepaintsOriginAndDestinationOnly) {
    Initial();
    // The position just before the capture: both pawns have advanced and their home squares are
    // empty.
    Put("e4", kPawn, kWhite);
    Put("d5", kPawn, kBlack);
    Clear("e2");
    Clear("d7");
    Draw();
    TextScreen before = p.Screen;
    Clear("e4");
    // The kind on d5 stays a pawn and only its colour changes, so comparing kinds alone would miss
    // this repaint.
    Put("d5", kPawn, kWhite);
    // Poison the destination: a repaint must blank it before the piece is drawn over it.
    p.Screen.At(SquareColumn(d, Sq("d5")), SquareRow(d, Sq("d5"))) = Cell{'X', 0x4F};
    before = p.Screen;
    UpdateBoard(p, d, pos);
    EXPECT_EQ(ChangedSquares(before), 2);
    // The leading blank shows that the X is gone. A pawn leaves its corner cells out, so drawing
    // it would not have overwritten that cell.
    EXPECT_EQ(SquareText(Sq("d5")), " \x81\x82\x83  \x86\x87\x88 ");
    EXPECT_EQ(SquareAttr(Sq("d5")), 0x7F);
    EXPECT_EQ(SquareText(Sq("e4")), "          ");
    EXPECT_EQ(SquareAttr(Sq("e4")), 0x77);
}

TEST_F(BoardTest, AStaleColourOnAnEmptySquareIsNoChange) {
    Draw();
    // Without a piece the colour means nothing, so a difference in it must not trigger a repaint.
    d.ShownBoard[static_cast<std::size_t>(Sq("e4"))].Colour = kBlack;
    TextScreen before = p.Screen;
    UpdateBoard(p, d, pos);
    EXPECT_EQ(ChangedSquares(before), 0);
}

TEST_F(BoardTest, FullRedrawClearsTheScreenShowsMarkerAndHelpLineAndIsCleared) {
    p.Screen.At(60, 10) = Cell{'X', 0x4F};
    bool full = true;
    DrawBoard(p, d, full);
    EXPECT_FALSE(full);
    EXPECT_EQ(Attr(60, 10), 0x00);
    EXPECT_EQ(Text(1, 1, 6), "n=neu ");
    EXPECT_EQ(Char(51, 5), 16);
    p.Screen.At(60, 10) = Cell{'X', 0x4F};
    // The flag is false by now, so the second call must leave the screen uncleared and the X in
    // place.
    DrawBoard(p, d, full);
    EXPECT_EQ(Char(60, 10), 'X');
}

TEST_F(BoardTest, FlippedBoardDrawsEverySquareMirrored) {
    Initial();
    d.BoardFlipped = true;
    Draw();
    // Only the squares change places. The codes within a square keep their left to right order, so
    // the pieces themselves are not mirrored.
    EXPECT_EQ(Text(3, 37, 41), "\x9E\x9F\xA0\xA1\xA2");  // a1 top right
    EXPECT_EQ(Attr(37, 3), 0x6F);
    EXPECT_EQ(Text(17, 2, 6), "\x9E\x9F\xA0\xA1\xA2");  // h8 bottom left
    EXPECT_EQ(Attr(2, 17), 0x60);
    EXPECT_EQ(Text(3, 17, 21), "\xEC\xED\xEE\xEF\xF0");  // e1
}

// Every cell of a drawn square leads back to that square, either way up, and no cell beside the board
// leads to any.
TEST_F(BoardTest, EachCellOfASquareNamesThatSquare) {
    for (const bool flipped : {false, true}) {
        d.BoardFlipped = flipped;
        for (const Square s : AllSquares) {
            const int c = SquareColumn(d, s), r = SquareRow(d, s);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 5; ++dx)
                    EXPECT_EQ(SquareAtCell(d, c + dx, r + dy), s)
                        << int{s} << " " << dx << "," << dy << flipped;
        }
        struct Outside {
            int Column, Row;
        };
        // The board covers columns 2 to 41 and rows 3 to 18. These cells lie just past its sides
        // or well away from it, one of them at a negative column.
        const Outside outside[] = {{1, 3}, {42, 3}, {2, 2}, {2, 19}, {41, 19}, {0, 0}, {-3, 10}, {80, 25}};
        for (const Outside& o : outside)
            EXPECT_EQ(SquareAtCell(d, o.Column, o.Row), std::nullopt) << o.Column << "," << o.Row << flipped;
    }
}

TEST_F(BoardTest, HighlightInvertsTheColourBitsAndASecondCallRestores) {
    Initial();
    Draw();
    struct Case {
        const char* Square;
        bool Flipped;
        std::uint8_t Marked;
    };
    // Marking flips the three colour bits in each half of the attribute, like an XOR with 0x77,
    // and leaves the intensity bit alone: 0x7F on b1 becomes 0x08, and 0x6F on a1 becomes 0x18.
    // Applying it twice therefore gives the old value back.
    const Case cases[] = {
        {"e4", false, 0x00},  // light square turns black
        {"d4", false, 0x11},  // dark square blue
        {"b1", false, 0x08},  // white piece dark grey (on black)
        {"a8", false, 0x07},  // black piece light grey
        {"e4", true, 0x00},  {"a1", true, 0x18},
    };
    for (const Case& c : cases) {
        d.BoardFlipped = c.Flipped;
        // Flipping moves the squares, so the board has to be painted again before the cells are
        // read.
        Draw();
        const Square s = Sq(c.Square);
        const int col = SquareColumn(d, s), row = SquareRow(d, s);
        TextScreen before = p.Screen;
        HighlightSquare(p, d, s);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 5; ++dx) {
                EXPECT_EQ(Attr(col + dx, row + dy), c.Marked) << c.Square << c.Flipped;
                EXPECT_EQ(Char(col + dx, row + dy), before.At(col + dx, row + dy).Char);
            }
        EXPECT_EQ(Attr(col - 1, row), before.At(col - 1, row).Attr);  // nothing beside it
        EXPECT_EQ(Attr(col + 5, row + 1), before.At(col + 5, row + 1).Attr);
        HighlightSquare(p, d, s);
        EXPECT_EQ(ChangedSquares(before), 0) << c.Square;
    }
}

TEST_F(BoardTest, HighlightKeepsTheMousePointerAsItWas) {
    ResetMouse(p);
    ShowMousePointer(p);
    HighlightSquare(p, d, Sq("e2"));
    EXPECT_TRUE(PointerVisible(p));
}

TEST_F(BoardTest, SquareValuesStandRightAlignedInTheLowerRow) {
    Draw();
    // The number takes four columns in black on grey, and the fifth keeps the square's own 0x77.
    // The square e4 starts at column 22, row 11, so its lower row is 12.
    ShowSquareValue(p, d, Sq("e4"), -100);
    EXPECT_EQ(Text(12, 22, 26), "-100 ");
    EXPECT_EQ(Attr(22, 12), 0x70);
    EXPECT_EQ(Attr(26, 12), 0x77);
    ShowSquareValue(p, d, Sq("a1"), 5);
    EXPECT_EQ(Text(18, 2, 6), "   5 ");
    EXPECT_EQ(Text(17, 2, 6), "     ");
}

}  // namespace
}  // namespace velmarik
