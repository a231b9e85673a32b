/*
 * Checks how keystrokes and mouse clicks build up an entry, and how the finished entry becomes a
 * command code. A test queues its input on a scripted host, then calls Prompt, ReadInput,
 * ReadEntry or PollInput to read it. The text comes back in upper case, in InputLine or in a
 * string, and one matcher for each of the three menus compares it with that menu's words. The
 * tests also watch the screen: the echo beside the prompt, and the colour of a clicked square,
 * which must be restored when the entry ends.
 */
#include <algorithm>
#include <vector>

#include "input_fixture.h"

namespace velmarik {
namespace {

// One scripted entry: the menu and board side it runs under, its input, and the InputLine and
// CommandCode it must leave behind.
struct EntryCase {
    const char* Name;
    Menu Mode;
    bool Flipped;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they reach
    // the host through the rig they are given.
    void (*Script)(InputRig&);
    const char* Want;
    // 0 stands for no command, which is also the result for a move such as E2E4.
    int Code;
};

TEST(Entry, EntriesAndTheirCommandCodes) {
    // Raw click cells follow from squares five columns wide and two rows high, starting at column
    // 2, row 3. The drag ends at (24, 15): (24 - 2) / 5 = 4 is file e, and (15 - 3) / 2 = 6 rows
    // of squares down from rank 8 is rank 2, hence E2.
    const EntryCase cases[] = {
        {"typed move ends on its fourth character", Menu::kMain, false,
         [](InputRig& r) { r.host.Keys("e2e4x"); }, "E2E4", 0},
        {"N and Enter", Menu::kMain, false, [](InputRig& r) { r.host.Keys("n").Enter(); }, "N", 9},
        {"Q and Enter", Menu::kMain, false, [](InputRig& r) { r.host.Keys("q\r"); }, "Q", 20},
        {"X and Enter", Menu::kMain, false, [](InputRig& r) { r.host.Keys("x\r"); }, "X", 0},
        {"lower case", Menu::kMain, false, [](InputRig& r) { r.host.Keys("sp\r"); }, "SP", 10},
        {"Enter alone", Menu::kMain, false, [](InputRig& r) { r.host.Keys("\r"); }, "", 0},
        {"timing menu takes letters only", Menu::kTime, false, [](InputRig& r) { r.host.Keys("1t+\r"); }, "T",
         28},
        {"editor Q", Menu::kEditor, false, [](InputRig& r) { r.host.Keys("q\r"); }, "Q", 26},
        {"editor A", Menu::kEditor, false, [](InputRig& r) { r.host.Keys("a\r"); }, "A", 25},
        {"two clicks", Menu::kMain, false,
         [](InputRig& r) {
             r.ClickOn("e2");
             // Each click supplies two characters, so this one brings the entry to four and ends
             // it without Enter.
             r.ClickOn("e4");
         },
         "E2E4", 0},
        {"the same square twice starts over", Menu::kMain, false,
         [](InputRig& r) {
             r.ClickOn("e2");
             // The repeated click empties the entry, so d2d4 finds all four places free. Had E2
             // stayed, the entry would have ended as E2D2.
             r.ClickOn("e2").Keys("d2d4");
         },
         "D2D4", 0},
        {"a drag is one click", Menu::kMain, false, [](InputRig& r) { r.host.Drag(3, 3, 24, 15).Keys("a1"); },
         "E2A1", 0},
        {"flipped: top-left is h1", Menu::kMain, true, [](InputRig& r) { r.host.Click(2, 3).Click(7, 4); },
         "H1G1", 0},
        {"clicks outside the board", Menu::kMain, false,
         [](InputRig& r) { r.host.Click(42, 10).Click(60, 10).Click(20, 19).Keys("n\r"); }, "N", 9},
        {"a click after three characters", Menu::kMain, false,
         [](InputRig& r) {
             r.host.Keys("abc");
             // A click needs room for two characters, and after ABC only one place is left. It
             // adds nothing, and Enter ends the entry.
             r.ClickOn("e2").Enter();
         },
         "ABC", 0},
        {"click, then typed", Menu::kMain, false, [](InputRig& r) { r.ClickOn("e2").Keys("e4"); }, "E2E4", 0},
        {"typed, then click", Menu::kMain, false,
         [](InputRig& r) {
             r.host.Keys("e2");
             r.ClickOn("e4");
         },
         "E2E4", 0},
        {"Alt+N at once", Menu::kMain, false, [](InputRig& r) { r.host.Alt('n').Keys("x"); }, "N", 9},
        {"Alt+N after E2", Menu::kMain, false, [](InputRig& r) { r.host.Keys("e2").Alt('N'); }, "E2N", 0},
        {"Alt+- takes back", Menu::kMain, false, [](InputRig& r) { r.host.Key(53, 0); }, "-", 5},
        {"Alt+Z", Menu::kMain, false, [](InputRig& r) { r.host.Key(21, 0); }, "Z", 4},
        {"eleven letters end at the fourth", Menu::kMain, false,
         [](InputRig& r) { r.host.Keys("abcdefghijk"); }, "ABCD", 0},
        {"backspace", Menu::kMain, false, [](InputRig& r) { r.host.Keys("e3\b2e4"); }, "E2E4", 0},
        {"backspace on nothing", Menu::kMain, false, [](InputRig& r) { r.host.Keys("\b\bn\r"); }, "N", 9},
        {"escape does nothing", Menu::kMain, false,
         [](InputRig& r) {
             r.host.Keys(
                 "\x1b"
                 "n\x1b\r");
         },
         "N", 9},
        {"other control and high characters", Menu::kMain, false,
         [](InputRig& r) { r.host.Key(0, 0x81).Key(15, 9).Keys("n\r"); }, "N", 9},
        {"a cursor key on an empty entry", Menu::kMain, false,
         [](InputRig& r) { r.host.Key(keys::kUp, 0).Key(keys::kF1, 0).Keys("e2e4"); }, "E2E4", 0},
        {"a cursor key ends a typed entry", Menu::kMain, false,
         [](InputRig& r) { r.host.Keys("e2").Key(keys::kLeft, 0); }, "E2", 0},
        {"Ctrl+Break ends a typed entry", Menu::kMain, false,
         [](InputRig& r) { r.host.Keys("mo").CtrlBreak(); }, "MO", 3},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new rig for each case, so that no mark, typed text or unread input carries over to the
        // next one.
        InputRig r(c.Flipped);
        c.Script(r);
        // Ctrl+Break after typed text also returns kEntered. Code 3 in that case belongs to the
        // command word that MO matches; it is not a stop signal.
        ASSERT_EQ(Prompt(r.p, r.d, r.in, " Zug:  ", c.Mode), EntryResult::kEntered);
        EXPECT_EQ(r.in.InputLine, c.Want);
        EXPECT_EQ(static_cast<int>(r.in.CommandCode), c.Code);
        // Holds for the clicked entries too: however the entry ended, no square may stay marked.
        EXPECT_EQ(r.in.MarkedSquare, kNoSquare);
    }
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

// Ctrl+C stops the program even with characters typed. Ctrl+Break does so only on an empty entry;
// after typed text it ends the entry instead, as the table above shows.
TEST(Entry, CtrlCAndCtrlBreakOnAnEmptyEntryStopTheProgram) {
    {
        InputRig r;
        r.host.Keys("e2").Key(46, 3);
        EXPECT_EQ(ReadInput(r.p, r.d, r.in), EntryResult::kStopProgram);
    }
    {
        InputRig r;
        r.host.CtrlBreak().Keys("x");
        EXPECT_EQ(ReadInput(r.p, r.d, r.in), EntryResult::kStopProgram);
    }
    {
        InputRig r;  // a mark does not outlive the entry
        r.ClickOn("e2").Key(46, 3);
        // The click is only queued at this point, so this reads the colour e2 has before it is
        // marked.
        std::uint8_t before = r.SquareAttr("e2");
        EXPECT_EQ(ReadInput(r.p, r.d, r.in), EntryResult::kStopProgram);
        EXPECT_EQ(r.SquareAttr("e2"), before);
    }
}

TEST(Entry, CharactersEchoFromColumn58AndEnterIsNotEchoed) {
    InputRig r;
    ShowPrompt(r.p, r.d, " Zug:  ");
    // The backspace removes the b, so c takes its place and the entry is AC.
    r.host.Keys("ab\bc\r");
    std::string text;
    ASSERT_EQ(ReadEntry(r.p, r.d, r.in, text), EntryResult::kEntered);
    EXPECT_EQ(text, "AC");
    // Column 50 is the first character, which puts A in column 58 and C in column 59.
    EXPECT_EQ(r.Text(17, 50, 61), " Zug:   AC  ");
    EXPECT_EQ(r.p.Screen.At(59, 17).Attr, 0x70);
    // ReadInput wipes the echo before and after.
    r.host.Keys("n\r");
    // ReadEntry left AC on the screen. The N typed now would cover only the A, so a blank column
    // 59 shows that the old echo was wiped as well.
    ASSERT_EQ(ReadInput(r.p, r.d, r.in), EntryResult::kEntered);
    EXPECT_EQ(r.Text(17, 50, 69), " Zug:               ");
}

// Parks the cursor elsewhere whenever the program waits, as the clock and search displays do.
class ParkingHost : public HeadlessHost {
  public:
    // The cursor is moved before the base class runs, so the reader finds it in the last cell
    // after each wait and has to keep the echo position itself.
    void Idle(Platform& p, int maxMs) override {
        p.Screen.CursorColumn = 80;
        p.Screen.CursorRow = 25;
        HeadlessHost::Idle(p, maxMs);
    }
};

TEST(Entry, BackspaceErasesTheEchoAtTheEntrysOwnPlace) {
    Platform p;
    // InputRig holds a HeadlessHost by value, so a test with its own host class sets up the
    // platform by hand.
    ParkingHost host;
    AttachHost(p, &host);
    DisplayState d;
    InputState in;
    ShowPrompt(p, d, " Zug:  ");
    // A guard in the cell left of the parked cursor: a backspace that erased relative to the
    // cursor would wipe it out.
    p.Screen.At(79, 25) = Cell{'#', 0x78};
    host.Keys("abc\b\b\r");
    std::string text;
    ASSERT_EQ(ReadEntry(p, d, in, text), EntryResult::kEntered);
    EXPECT_EQ(text, "A");
    EXPECT_EQ(ScreenText(p, 17, 57, 61), " A   ");
    EXPECT_EQ(p.Screen.At(79, 25).Char, '#');
}

// Records the colour of one square each time the program waits.
class WatchingHost : public HeadlessHost {
  public:
    // The watched cell, counted from 1 like the screen. The test must set both before the first
    // wait.
    int Column = 0, Row = 0;
    std::vector<std::uint8_t> Seen;
    void Idle(Platform& p, int maxMs) override {
        // Taken before the base class runs, so it records what the program had drawn when it began
        // to wait.
        Seen.push_back(p.Screen.At(Column, Row).Attr);
        HeadlessHost::Idle(p, maxMs);
    }
};

// The mark is gone again when ReadEntry returns, so it can only be seen from inside the host's
// Idle, between the first click and the end of the entry.
TEST(Entry, TheFirstClickMarksItsSquareAndTheEntryUnmarksIt) {
    struct Case {
        const char* Name;
        void (*Script)(WatchingHost&);
        const char* Want;
    };
    // e2 is the cell (24, 16); d2 (19, 16), d4 (19, 12), e4 (24, 12).
    const Case cases[] = {
        {"second click", [](WatchingHost& h) { h.Click(24, 16).Click(24, 12); }, "E2E4"},
        {"typed after a click", [](WatchingHost& h) { h.Click(24, 16).Keys("e4"); }, "E2E4"},
        {"Enter after a click", [](WatchingHost& h) { h.Click(24, 16).Enter(); }, "E2"},
        {"Alt-key after a click", [](WatchingHost& h) { h.Click(24, 16).Alt('n'); }, "E2N"},
        {"backspaced, then other squares",
         [](WatchingHost& h) { h.Click(24, 16).Keys("\b\b").Click(19, 16).Click(19, 12); }, "D2D4"},
        {"same square twice", [](WatchingHost& h) { h.Click(24, 16).Click(24, 16).Keys("a1\r"); }, "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Platform p;
        WatchingHost host;
        AttachHost(p, &host);
        DisplayState d;
        InputState in;
        bool full = true;
        DrawBoard(p, d, full);
        StartMouse(p, in);
        host.Column = 24;
        host.Row = 16;
        c.Script(host);
        // The board's colours before the entry, kept for comparison afterwards; the script is
        // queued but not yet played.
        TextScreen before = p.Screen;
        std::string text;
        ASSERT_EQ(ReadEntry(p, d, in, text), EntryResult::kEntered);
        EXPECT_EQ(text, c.Want);
        // The XOR gives 0, so at least one recorded attribute of e2 must have been 0.
        EXPECT_TRUE(std::find(host.Seen.begin(), host.Seen.end(), 0x77 ^ 0x77) !=
                    host.Seen.end());  // e2 marked
        // These ranges are the 64 squares: 8 times 2 rows and 8 times 5 columns. Comparing them
        // all also catches a mark left on a square other than e2.
        for (int row = 3; row <= 18; ++row)
            for (int col = 2; col <= 41; ++col)
                ASSERT_EQ(p.Screen.At(col, row).Attr, before.At(col, row).Attr) << col << "," << row;
        EXPECT_EQ(in.MarkedSquare, kNoSquare);
    }
}

TEST(Entry, PollInputReadsOnlyWhenSomethingWaits) {
    {
        InputRig r;
        // Values left from an earlier entry, which PollInput must reset even when it reads
        // nothing.
        r.in.InputLine = "X";
        r.in.MenuMode = Menu::kEditor;
        r.host.Keys("n\r");
        // The scripted keys have not reached the keyboard buffer, so nothing waits. The result is
        // still kEntered; only the empty InputLine tells the caller that there was no entry.
        ASSERT_EQ(PollInput(r.p, r.d, r.in), EntryResult::kEntered);
        EXPECT_EQ(r.in.InputLine, "");
        EXPECT_EQ(r.in.MenuMode, Menu::kMain);
        EXPECT_EQ(r.host.IdleCalls(), 0);
    }
    {
        InputRig r;
        // This key goes straight into the buffer, so PollInput starts reading and stays until the
        // scripted Enter.
        PushKey(r.p, 49, 'n');
        r.host.Enter();
        ASSERT_EQ(PollInput(r.p, r.d, r.in), EntryResult::kEntered);
        EXPECT_EQ(r.in.InputLine, "N");
    }
    {
        InputRig r;  // a button held down: the click is read, then the second one
        // Mouse positions are in pixels, eight to a cell and counted from 0: 8 * 23 and 8 * 15 are
        // column 24, row 16, on e2.
        PushMouseState(r.p, 8 * 23, 8 * 15, 1);
        PushMouseState(r.p, 8 * 23, 8 * 15, 0);
        // One service takes up the press and leaves the release pending, so PollInput finds the
        // button down.
        ServiceHost(r.p);
        r.ClickOn("e4");
        ASSERT_EQ(PollInput(r.p, r.d, r.in), EntryResult::kEntered);
        EXPECT_EQ(r.in.InputLine, "E2E4");
    }
}

TEST(Entry, PromptShowsItsTextAndLeavesTheAreaClear) {
    InputRig r;
    r.host.Keys("ti\r");
    ASSERT_EQ(Prompt(r.p, r.d, r.in, " Stufe:  ", Menu::kTime), EntryResult::kEntered);
    EXPECT_EQ(r.in.MenuMode, Menu::kTime);
    EXPECT_EQ(r.in.InputLine, "TI");
    // T alone is a command in this menu, but TI matches no word.
    EXPECT_EQ(r.in.CommandCode, Command::kNone);
    EXPECT_EQ(r.Text(17, 50, 56), " Stufe:");
    EXPECT_EQ(r.Text(17, 59, 70), "            ");
}

// A short prefix takes the first word that fits: A gives 2, while AN passes over that word and
// gives 16. Text longer than a word does not match it, so NEWGAMES gives 0. The same letter may
// differ by menu: N is 9, 27 or nothing.
TEST(CommandWords, PrefixesMatchTheFirstWordInTableOrder) {
    struct Case {
        const char* Line;
        Menu Mode;
        int Code;
    };
    const Case cases[] = {
        {"M", Menu::kMain, 1},
        {"MO", Menu::kMain, 3},
        {"MOVE", Menu::kMain, 3},
        {"MZ", Menu::kMain, 1},
        {"A", Menu::kMain, 2},
        {"AN", Menu::kMain, 16},
        {"AU", Menu::kMain, 2},
        {"B", Menu::kMain, 7},
        {"BD", Menu::kMain, 17},
        {"BR", Menu::kMain, 7},
        {"Z", Menu::kMain, 4},
        {"ZU", Menu::kMain, 18},
        {"S", Menu::kMain, 10},
        {"SE", Menu::kMain, 14},
        {"D", Menu::kMain, 15},
        {"DR", Menu::kMain, 19},
        {"N", Menu::kMain, 9},
        {"E", Menu::kMain, 8},
        {"I", Menu::kMain, 11},
        {"T", Menu::kMain, 12},
        {"V", Menu::kMain, 13},
        {"Q", Menu::kMain, 20},
        {"-", Menu::kMain, 5},
        {"+", Menu::kMain, 6},
        {"q", Menu::kMain, 20},
        {"BRETTDREHE", Menu::kMain, 7},
        {"NEWGAMES", Menu::kMain, 0},
        {"", Menu::kMain, 0},
        {"E2E4", Menu::kMain, 0},
        {"X", Menu::kMain, 0},
        {"W", Menu::kMain, 0},
        {"N", Menu::kTime, 27},
        {"T", Menu::kTime, 28},
        {"A", Menu::kTime, 29},
        {"Q", Menu::kTime, 30},
        {"S", Menu::kTime, 0},
        {"W", Menu::kEditor, 21},
        {"S", Menu::kEditor, 22},
        {"C", Menu::kEditor, 23},
        {"L", Menu::kEditor, 24},
        {"A", Menu::kEditor, 25},
        {"Q", Menu::kEditor, 26},
        {"ABSPEICHER", Menu::kEditor, 25},
        {"N", Menu::kEditor, 0},
    };
    for (const Case& c : cases) {
        InputState in;
        in.InputLine = c.Line;
        const Command code = c.Mode == Menu::kMain   ? MatchMainCommand(in)
                             : c.Mode == Menu::kTime ? MatchTimeCommand(in)
                                                     : MatchEditCommand(in);
        EXPECT_EQ(static_cast<int>(code), c.Code) << c.Line << " in menu " << static_cast<int>(c.Mode);
        // The matcher both returns the code and stores it, including 0 for no match.
        EXPECT_EQ(in.CommandCode, code);
    }
    // The empty text counts as no match, otherwise Enter alone would pick the first command in the
    // table.
    EXPECT_FALSE(MatchesWord("", "Quit"));
    EXPECT_TRUE(MatchesWord("qu", "Quit"));
    EXPECT_FALSE(MatchesWord("QUITT", "Quit"));
}

TEST(SquareFromText, LettersAToHAndDigitsOneToEight) {
    struct Case {
        char File, Rank;
        int Square;
    };
    // A square is 16 * rank + file, both from 0: E4 is 16 * 3 + 4 = 52 and H8 is 16 * 7 + 7 = 119.
    // The -1 cases sit just outside the ranges, or use lower case or swapped order.
    const Case cases[] = {{'A', '1', 0},  {'H', '8', 119}, {'E', '2', 20}, {'E', '4', 52}, {'I', '1', -1},
                          {'A', '9', -1}, {'A', '0', -1},  {'e', '2', -1}, {'@', '1', -1}, {'2', 'E', -1}};
    for (const Case& c : cases) EXPECT_EQ(SquareFromText(c.File, c.Rank), c.Square) << c.File << c.Rank;
}

}  // namespace
}  // namespace velmarik
