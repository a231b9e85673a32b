/*
 * Checks the fixed parts of the screen: frames, title, help lines, side marker, prompt and message
 * fields, the beep, and the clearing done on leaving. Drawing calls write into p.Screen, and the
 * tests read single cells back to see that a field is covered exactly and its neighbours survive.
 * The prompt calls are linked through d.PromptLength, which ShowPrompt stores and ClearInputArea
 * uses, so the prompt must be shown first. Output calls mostly end by parking the cursor at column
 * 80, row 25.
 */
#include "display_fixture.h"
#include "hosts/headless.h"

namespace velmarik {
namespace {

using LayoutTest = DisplayTest;

TEST_F(LayoutTest, PanelsCarryFramesAndTheTitle) {
    DrawPanels(p, d);
    struct Corner {
        int Column, Row;
        std::uint8_t Char;
    };
    // The frames stop at column 79. Filling the last cell of the screen, column 80 of row 25,
    // would scroll everything up a row.
    const Corner corners[] = {
        {1, 2, 128},  {42, 2, 132},  {1, 19, 133},  {42, 19, 137},  // board frame
        {43, 2, 128}, {79, 2, 132},  {43, 19, 133}, {79, 19, 137},  // panel frame, touching the board's
        {1, 20, 128}, {79, 20, 132}, {1, 25, 133},  {79, 25, 137},  // information frame
        {2, 2, 157},  {41, 19, 153}, {1, 10, 148},  {42, 10, 152}, {79, 22, 152}, {40, 25, 153},
    };
    for (const Corner& c : corners) {
        EXPECT_EQ(Char(c.Column, c.Row), c.Char) << c.Column << "," << c.Row;
        // Dark grey on grey; the panel inside the frame uses light blue on the same grey.
        EXPECT_EQ(Attr(c.Column, c.Row), 0x78);
    }
    EXPECT_EQ(Text(3, 51, 71), " Velmarik 5.01/Sel. 0");
    EXPECT_EQ(Attr(51, 3), 0x79);
    EXPECT_EQ(Attr(71, 3), 0x79);
    EXPECT_EQ(Text(3, 44, 50), "       ");
    EXPECT_EQ(Attr(44, 3), 0x79);
    EXPECT_EQ(Attr(78, 18), 0x79);
    EXPECT_EQ(Text(21, 2, 78), std::string(77, ' '));
    EXPECT_EQ(Attr(2, 24), 0x70);
    EXPECT_EQ(Attr(78, 21), 0x70);
    EXPECT_EQ(Char(80, 1), ' ');  // column 80 stays empty
    EXPECT_EQ(Attr(80, 10), 0x07);
    EXPECT_TRUE(CursorParked());

    // The digit at column 71 follows d.Selective and can be rewritten without drawing the panels
    // again.
    d.Selective = true;
    ShowSelectiveDigit(p, d);
    EXPECT_EQ(Text(3, 70, 72), " 1 ");
}

TEST_F(LayoutTest, HelpLinesFillTheTopRow) {
    struct Case {
        void (*Show)(Platform&);
        std::string_view Text;
    };
    const Case cases[] = {
        {ShowMainCommands, "n=neu   z=zeit   e=edit   s=spiel   t=ton   i=info   a=auto   m=multi   q=ende "},
        {ShowTimingCommands,
         " n=normal (sekunden/zug)    t=turnier (minuten/partie)    a=analyse    q=quit  "},
        {ShowEditorCommands,
         " c=clear   w=wei\xE1 am zug   s=schwarz am zug   a=abspeichern   l=Laden   q=quit "},
    };
    for (const Case& c : cases) {
        c.Show(p);
        // All help lines have the same 79 columns, so each one fully covers the one shown before
        // it.
        EXPECT_EQ(c.Text.size(), 79u);
        EXPECT_EQ(Text(1, 1, 79), c.Text);
        EXPECT_EQ(Attr(1, 1), 0x70);
        EXPECT_EQ(Attr(79, 1), 0x70);
        EXPECT_EQ(Char(80, 1), ' ');
    }
}

TEST_F(LayoutTest, SideToMoveMarkerIsARedTriangle) {
    ShowSideToMove(p, kBlack);
    // Rows 5 and 6 are the clock rows of White and Black. Both are written on each call, which
    // removes the marker from the other side.
    EXPECT_EQ(Text(5, 50, 51), "  ");
    EXPECT_EQ(Text(6, 50, 51), " \x10");
    EXPECT_EQ(Attr(51, 6), 0x74);
    EXPECT_EQ(Attr(50, 6), 0x70);
    // The red must not stick: later text relies on black on grey being current again.
    EXPECT_EQ(p.Screen.Attribute, 0x70);
    ShowSideToMove(p, kWhite);
    EXPECT_EQ(Text(5, 50, 51), " \x10");
    EXPECT_EQ(Text(6, 50, 51), "  ");
}

TEST_F(LayoutTest, PromptLeavesTheCursorBehindItAndClearInputAreaWipesTwelveColumns) {
    p.Screen.Cells.fill(Cell{'#', 0x70});
    ShowPrompt(p, d, " Zug:  ");
    EXPECT_EQ(d.PromptLength, 7);
    EXPECT_EQ(Text(17, 50, 56), " Zug:  ");
    EXPECT_EQ(p.Screen.CursorColumn, 57);
    EXPECT_EQ(p.Screen.CursorRow, 17);
    ClearInputArea(p, d);
    // The input starts right behind the prompt, at 50 + 7 = 57, and twelve columns reach to 68.
    // The longer prompt below has 15 characters and moves the start to 65.
    EXPECT_EQ(Text(17, 57, 68), std::string(12, ' '));
    EXPECT_EQ(Char(69, 17), '#');
    EXPECT_TRUE(CursorParked());
    ShowPrompt(p, d, " Zugzeit(Sek): ");
    ClearInputArea(p, d);
    EXPECT_EQ(Text(17, 65, 77), "            #");
}

TEST_F(LayoutTest, ClearInputAreaStaysInsideThePanel) {
    DrawPanels(p, d);
    // With 26 characters the input starts at column 76, and twelve blanks would run to 87. They
    // have to stop before the frame at column 79 and must not wrap onto the left frame of row 18.
    ShowPrompt(p, d, " a prompt of twenty-six ch");
    ClearInputArea(p, d);
    EXPECT_EQ(Char(79, 17), 152);
    EXPECT_EQ(Char(1, 18), 148);
}

TEST_F(LayoutTest, MessagesStartOneColumnIntoTheMessageField) {
    ShowMessage(p, "Schachmatt !");
    // The text gets a blank on either side, so it starts at column 51 of the field.
    EXPECT_EQ(Text(18, 50, 63), " Schachmatt ! ");
    EXPECT_EQ(Attr(51, 18), 0x70);
    EXPECT_TRUE(CursorParked());
}

// Each blank covers its field in black on grey and not a cell more: the frame at column 79 and the rows
// around stay.
TEST_F(LayoutTest, BlanksCoverTheirFieldsExactly) {
    struct Case {
        const char* Name;
        void (*Blank)(Platform&);
        int Top, Bottom, Left, Right;
    };
    const Case cases[] = {
        {"message line", ClearMessageLine, 18, 18, 50, 78},
        {"prompt field", BlankPromptField, 17, 17, 50, 70},
        {"panel below the clocks", ClearPanelBelowClocks, 7, 18, 44, 78},
    };
    for (const Case& c : cases) {
        // The filling differs from a blank in both character and colour, so a call that changes
        // only one of the two fails.
        p.Screen.Cells.fill(Cell{'#', 0x1F});
        c.Blank(p);
        for (int row = 1; row <= kScreenRows; ++row) {
            for (int column = 1; column <= kScreenColumns; ++column) {
                const bool inside = row >= c.Top && row <= c.Bottom && column >= c.Left && column <= c.Right;
                EXPECT_EQ(p.Screen.At(column, row), (inside ? Cell{' ', 0x70} : Cell{'#', 0x1F}))
                    << c.Name << " at " << column << "," << row;
            }
        }
    }
}

TEST_F(LayoutTest, TheFileNamePromptWaitsForTheNameAndAnAmbiguousMoveIsMarked) {
    ShowFileNamePrompt(p);
    EXPECT_EQ(Text(17, 50, 57), " Datei: ");
    EXPECT_EQ(Attr(50, 17), 0x70);
    // The cursor is left behind the prompt instead of being parked, because the name is typed
    // there.
    EXPECT_EQ(CursorColumn(p), 58);
    EXPECT_EQ(CursorRow(p), 17);
    ShowAmbiguousMove(p);
    EXPECT_EQ(Text(18, 56, 64), " ? ? ? ? ");
    EXPECT_TRUE(CursorParked());
    PlaceCursorForSystem(p);
    EXPECT_EQ(CursorColumn(p), 1);
    EXPECT_EQ(CursorRow(p), kScreenRows);
}

TEST_F(LayoutTest, BeepSoundsEightHundredHertzForFiftyMillisecondsUnlessSoundIsOff) {
    HeadlessHost host;
    AttachHost(p, &host);
    Beep(p, d);
    // The list must hold one tone before it is indexed, so this check ends the test when it fails.
    ASSERT_EQ(host.Tones().size(), 1u);
    EXPECT_EQ(host.Tones()[0].Hertz, 800);
    EXPECT_EQ(host.Tones()[0].StopMs - host.Tones()[0].StartMs, 50);
    EXPECT_FALSE(p.Sound.Sounding);
    d.SoundOff = true;
    // With sound off the call must also skip the waiting time, which the unchanged clock shows.
    std::int64_t before = TimeOfDayMs(p);
    Beep(p, d);
    EXPECT_EQ(host.Tones().size(), 1u);
    EXPECT_EQ(TimeOfDayMs(p), before);
}

TEST_F(LayoutTest, ClearScreenIsBlackAndLeavingRestoresTheSystemScreen) {
    Font base;
    // Code 128 is the first one BuildGlyphs replaces, so finding 0x55 there at the end proves that
    // the base font was loaded again.
    base.Glyphs[128].fill(0x55);
    InstallBaseFont(p, base);
    BuildGlyphs(p);
    DrawPanels(p, d);
    ClearScreen(p);
    // Black on black here, whereas leaving the program fills the screen with grey on black, 0x07.
    for (const Cell& cell : p.Screen.Cells) ASSERT_EQ(cell, (Cell{' ', 0x00}));
    DrawPanels(p, d);
    LeaveProgram(p);
    for (const Cell& cell : p.Screen.Cells) ASSERT_EQ(cell, (Cell{' ', 0x07}));
    EXPECT_EQ(p.Video.Loaded.Glyphs[128][0], 0x55);
    // Building the glyphs had narrowed the cells to 8 dots, and leaving must undo that too.
    EXPECT_EQ(p.Video.CellWidth, 9);
}

}  // namespace
}  // namespace velmarik
