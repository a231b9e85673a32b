/*
 * Checks the text console that the rest of the display writes through: window, cursor, colours,
 * wrapping, scrolling, and the formatting of real numbers. Calls act on state kept in the
 * platform, so a window or colour set once governs the writes after it. Cursor positions passed in
 * or read back are relative to the window, whereas p.Screen and the fixture's readers use absolute
 * cells counted from 1.
 */
#include <clocale>

#include "display_fixture.h"

namespace velmarik {
namespace {

using ConsoleTest = DisplayTest;

TEST_F(ConsoleTest, PositionsAreRelativeToTheWindow) {
    SetWindow(p, 50, 8, 78, 16);
    EXPECT_EQ(CursorColumn(p), 1);
    EXPECT_EQ(CursorRow(p), 1);
    // Window column 3 is screen column 50 + 3 - 1 = 52, and row 2 is 8 + 2 - 1 = 9. The window is
    // 29 columns wide, so column 30 below is the first one outside.
    PlaceCursor(p, 3, 2);
    EXPECT_EQ(p.Screen.CursorColumn, 52);
    EXPECT_EQ(p.Screen.CursorRow, 9);
    PlaceCursor(p, 30, 1);  // outside: the cursor stays
    PlaceCursor(p, 0, 1);
    EXPECT_EQ(CursorColumn(p), 3);
    EXPECT_EQ(CursorRow(p), 2);
}

TEST_F(ConsoleTest, ColoursStaySetAndDimmingClearsTheIntensityBit) {
    SetForeground(p, 14);
    SetBackground(p, 4);
    WriteText(p, "ab");
    EXPECT_EQ(Attr(1, 1), 0x4E);
    EXPECT_EQ(Attr(2, 1), 0x4E);
    SetBackground(p, 15);  // backgrounds have three bits
    // Of 15 only the low three bits survive, giving 7. Dimming then clears bit 3 of the
    // foreground: 14 becomes 6.
    EXPECT_EQ(p.Screen.Attribute, 0x7E);
    DimForeground(p);
    EXPECT_EQ(p.Screen.Attribute, 0x76);
}

TEST_F(ConsoleTest, WritingRightAlignsInItsWidthAndWrapsAtTheWindowEdge) {
    SetWindow(p, 11, 3, 15, 4);
    // Five characters fill the row exactly, and the cursor wraps at once instead of waiting for
    // the next character.
    WriteInteger(p, -42, 5);
    EXPECT_EQ(Text(3, 11, 15), "  -42");
    EXPECT_EQ(CursorColumn(p), 1);
    EXPECT_EQ(CursorRow(p), 2);
    WriteChar(p, 'x', 2);
    // The letters "too" complete the last row, which scrolls up and pushes "-42" out; "long" goes
    // into the freed row.
    WriteText(p, "toolong");  // runs into the last row and scrolls the window up
    EXPECT_EQ(Text(3, 11, 15), " xtoo");
    EXPECT_EQ(Text(4, 11, 15), "long ");
    EXPECT_EQ(Char(16, 3), ' ');  // nothing outside the window
}

TEST_F(ConsoleTest, EveryByteShowsItsOwnGlyph) {
    // Bell, carriage return and line feed are drawn like any other character and move the cursor
    // by one column each.
    WriteText(p, std::string("\x10\x07\r\n\xE1", 5));
    EXPECT_EQ(Text(1, 1, 5), std::string("\x10\x07\r\n\xE1", 5));
    EXPECT_EQ(CursorColumn(p), 6);
}

TEST_F(ConsoleTest, InsertAndDeleteLinesInsideTheWindow) {
    for (int row = 1; row <= 5; ++row) {
        PlaceCursor(p, 1, row);
        WriteText(p, std::string(5, static_cast<char>('0' + row)));
    }
    // Setting the window also sends the cursor to its top left cell, so the line deleted below is
    // screen row 2.
    SetWindow(p, 2, 2, 4, 4);
    SetColours(p, 7, 0);
    DeleteLine(p);
    // Only columns 2 to 4 move up: row 2 keeps its outer 2s and takes 333 from row 3.
    EXPECT_EQ(Text(2, 1, 5), "23332");
    EXPECT_EQ(Text(3, 1, 5), "34443");
    EXPECT_EQ(Text(4, 1, 5), "4   4");
    EXPECT_EQ(Attr(2, 4), 0x70);  // the freed line in the current colours
    InsertLine(p);
    EXPECT_EQ(Text(2, 1, 5), "2   2");
    EXPECT_EQ(Text(3, 1, 5), "33333");
    EXPECT_EQ(Text(4, 1, 5), "44444");
    EXPECT_EQ(Text(5, 1, 5), "55555");
}

TEST_F(ConsoleTest, ClearWindowBlanksInTheCurrentColours) {
    WriteText(p, "outside");
    SetWindow(p, 3, 1, 5, 2);
    SetColours(p, 1, 14);
    ClearWindow(p);
    EXPECT_EQ(Text(1, 1, 7), "ou   de");
    EXPECT_EQ(Attr(3, 2), 0x1E);
    EXPECT_EQ(CursorColumn(p), 1);
}

TEST_F(ConsoleTest, WriteLineEndsTheLine) {
    WriteLine(p, "one");
    WriteLine(p, "two");
    EXPECT_EQ(Text(1, 1, 3), "one");
    EXPECT_EQ(Text(2, 1, 3), "two");
    EXPECT_EQ(CursorRow(p), 3);
}

TEST(FormatReal, RoundsHalvesAwayFromZeroAndAlignsRight) {
    struct Case {
        double X;
        int Width, Decimals;
        const char* Want;
    };
    // The sixteenths are exact in binary, so 0.0625 to three decimals is a true half and must give
    // 0.063. The width is a minimum: 123.5 overruns its 3 columns uncut. A value rounded to zero
    // loses its minus sign, and 1e20 exceeds 64-bit integers yet prints in full.
    const Case cases[] = {
        {-384 / 256.0, 7, 3, " -1.500"},
        {38 / 256.0, 7, 3, "  0.148"},
        {1 / 256.0, 7, 3, "  0.004"},
        {-1 / 256.0, 7, 3, " -0.004"},
        {0.0625, 0, 3, "0.063"},
        {-0.0625, 0, 3, "-0.063"},
        {2.5, 0, 0, "3"},
        {-2.5, 0, 0, "-3"},
        {0.5, 2, 0, " 1"},
        {7, 2, 0, " 7"},
        {59.4, 2, 0, "59"},
        {0, 7, 3, "  0.000"},
        {123.45, 3, 1, "123.5"},
        {49382.7, 7, 0, "  49383"},
        {1e20, 0, 0, "100000000000000000000"},
        {-0.2, 0, 0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatReal(c.X, c.Width, c.Decimals), c.Want) << c.X;
}

TEST(FormatReal, DoesNotDependOnTheLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the returned string, so it is copied.
    std::string saved = old != nullptr ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE") == nullptr)
        GTEST_SKIP() << "no German locale";
    std::string text = FormatReal(2.5, 0, 1);
    // Restored before the check, so that the German decimal comma cannot leak into other tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "2.5");
}

TEST_F(ConsoleTest, WriteRealWritesTheFormattedValue) {
    WriteReal(p, -1.5, 7, 3);
    EXPECT_EQ(Text(1, 1, 7), " -1.500");
}

}  // namespace
}  // namespace velmarik
