/*
 * Checks the figures shown beside and below the board: clocks, book mark, line of play, search
 * progress, times and node rate. Each call writes a fixed field on its row, so the tests compare
 * exact column ranges, often on a screen filled with '#' to show where a field ends. Setting
 * d.InfoOff silences the search output and blanks the book mark.
 */
#include <vector>

#include "display_fixture.h"

namespace velmarik {
namespace {

using InfoTest = DisplayTest;

TEST_F(InfoTest, ClockLines) {
    struct Case {
        Colour Side;
        double Seconds;
        int Row;
        const char* Text;  // columns 52-71
    };
    // Minutes are right-aligned in three columns with at least two digits: 307 seconds is 5 * 60 +
    // 7, shown as 05 : 07. A fourth digit pushes the rest one column right and uses up a trailing
    // blank. There is no change to hours.
    const Case cases[] = {
        {kWhite, 307, 5, " Wei\xE1   :  05 : 07  "},
        {kBlack, 0, 6, " Schwarz:  00 : 00  "},
        {kWhite, 600, 5, " Wei\xE1   :  10 : 00  "},
        {kBlack, 123 * 60 + 59, 6, " Schwarz: 123 : 59  "},
        {kWhite, 1000 * 60 + 1, 5, " Wei\xE1   : 1000 : 01 "},
    };
    for (const Case& c : cases) {
        DisplayTest::SetUp();
        // Wipes the row of the previous case, so that old characters cannot satisfy the
        // comparison.
        p.Screen.Cells.fill(Cell{' ', 0x07});
        ShowClock(p, d, c.Side, c.Seconds);
        EXPECT_EQ(Text(c.Row, 52, 71), c.Text) << c.Seconds;
        EXPECT_EQ(Attr(52, c.Row), 0x70);
        EXPECT_TRUE(CursorParked());
    }
    TextScreen before = p.Screen;
    // A value that is neither White nor Black must leave both clock rows alone.
    ShowClock(p, d, ToColour(2), 60);
    for (int row = 5; row <= 6; ++row)
        for (int c = 50; c <= 75; ++c) EXPECT_EQ(p.Screen.At(c, row), before.At(c, row));
}

TEST_F(InfoTest, BookMarkUnlessInfoIsOff) {
    ShowBookMark(p, d);
    EXPECT_EQ(Text(21, 3, 13), "opening.bok");
    EXPECT_EQ(Attr(3, 21), 0x70);
    d.InfoOff = true;
    ShowBookMark(p, d);
    // With information off the old mark is overwritten with blanks, not just left undrawn.
    EXPECT_EQ(Text(21, 3, 13), "           ");
}

TEST_F(InfoTest, LineOfPlayNineMovesARowAndTheScore) {
    // Two rows of nine hold 18 moves, so the last 7 of the 25 are dropped. Index 9 is the first
    // move of the second row, and its captured piece turns the dash into an x.
    std::vector<Move> line(25, MakeMove(Sq("e2"), Sq("e4"), kPawn));
    line[9] = MakeMove(Sq("g1"), Sq("f3"), kKnight, kPawn);
    line.push_back(Move{});
    p.Screen.Cells.fill(Cell{'#', 0x70});
    // Scores are in 256ths of a pawn: -384 / 256 = -1.5.
    ShowLine(p, d, line, -384);
    EXPECT_EQ(Text(23, 3, 79),
              "#Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4     #");
    EXPECT_EQ(Text(24, 3, 79),
              "#Sg1xf3  Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4  Be2-e4     #");
    EXPECT_EQ(Text(21, 1, 10), "# -1.500 #");
    EXPECT_TRUE(CursorParked());
}

TEST_F(InfoTest, AnEmptyLineShowsOnlyTheScoreAndInfoOffShowsNothing) {
    p.Screen.Cells.fill(Cell{'#', 0x70});
    // The zero move ends the line, so the valid move behind it must not appear.
    const Move empty[] = {Move{}, MakeMove(Sq("e2"), Sq("e4"), kPawn)};
    ShowLine(p, d, empty, 38);
    EXPECT_EQ(Text(23, 4, 78), std::string(75, ' '));
    EXPECT_EQ(Text(24, 4, 78), std::string(75, ' '));
    EXPECT_EQ(Text(21, 2, 9), "  0.148 ");
    d.InfoOff = true;
    TextScreen before = p.Screen;
    ShowLine(p, d, empty, -1000);
    ShowProgress(p, d, 5, 3, 27, MakeMove(Sq("e2"), Sq("e4"), kPawn));
    ShowSearchTime(p, d, 65);
    ShowSecondTime(p, d, 65);
    EXPECT_TRUE(p.Screen.Cells == before.Cells);
}

TEST_F(InfoTest, ProgressOfTheRunningIteration) {
    struct Case {
        int Depth, Current, Total;
        const char* Text;  // columns 10-29
    };
    // The depth is padded with a blank, the two counters with a zero. The counters are printed as
    // given, even when the current move exceeds the total.
    const Case cases[] = {
        {5, 3, 27, " 5.03/27  (Be2-e4)  "},
        {12, 14, 9, "12.14/09  (Be2-e4)  "},
        {2, 1, 1, " 2.01/01  (Be2-e4)  "},
    };
    for (const Case& c : cases) {
        ShowProgress(p, d, c.Depth, c.Current, c.Total, MakeMove(Sq("e2"), Sq("e4"), kPawn));
        EXPECT_EQ(Text(21, 10, 29), c.Text);
        EXPECT_TRUE(CursorParked());
    }
    p.Screen.Cells.fill(Cell{'#', 0x70});
    // At depth 1 nothing is written, so the '#' filling stays.
    ShowProgress(p, d, 1, 3, 27, MakeMove(Sq("e2"), Sq("e4"), kPawn));
    EXPECT_EQ(Text(21, 10, 29), std::string(20, '#'));
}

TEST_F(InfoTest, SearchTimesAsMinutesAndSeconds) {
    struct Case {
        double Seconds;
        const char* Text;  // six columns
    };
    // Minutes run on past 59 without hours: 7265 = 121 * 60 + 5.
    const Case cases[] = {{65, " 01:05"}, {0, " 00:00"}, {599, " 09:59"}, {600, " 10:00"}, {7265, "121:05"}};
    for (const Case& c : cases) {
        ShowSearchTime(p, d, c.Seconds);
        ShowSecondTime(p, d, c.Seconds);
        EXPECT_EQ(Text(21, 29, 34), c.Text);
        EXPECT_EQ(Text(21, 36, 41), c.Text);
    }
    EXPECT_EQ(p.Screen.CursorColumn, 42);  // the caller parks the cursor
}

TEST_F(InfoTest, PositionsAndRate) {
    // 123456 / 2.5 = 49382.4, shown without decimals.
    ShowNodes(p, 123456, 2.5);
    EXPECT_EQ(Text(21, 50, 77), "   123456 Pos   49382 Pos/s ");
    // The rate's first column takes the last blank of " Pos  ".
    ShowNodes(p, 7, 0);  // right after the start: no rate, the old one stays
    EXPECT_EQ(Text(21, 50, 77), "        7 Pos   49382 Pos/s ");
    // More than nine digits widen the count instead of cutting it. The value also needs more than
    // 32 bits.
    ShowNodes(p, 1234567890123ULL, 1000);
    EXPECT_EQ(Text(21, 50, 63), "1234567890123 ");
    EXPECT_TRUE(CursorParked());
}

}  // namespace
}  // namespace velmarik
