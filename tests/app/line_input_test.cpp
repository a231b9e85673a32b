/*
 * Tests the editors that read a number or a file name at a prompt, by feeding them scripted keys
 * and checking the value, the screen field, the cursor and the bell. The keys are queued on the
 * headless host before the editor is called, and the editor takes them until Enter or a stop. A
 * script that runs out without Enter is ended by the host's Ctrl+C, which lets a test look at a
 * half-typed field.
 */
#include "app/line_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/display.h"
#include "hosts/headless.h"
#include "platform/keys.h"

namespace velmarik {
namespace {

// A bare screen with the cursor where a prompt of eight columns would leave it.
struct LineRig {
    LineRig() {
        AttachHost(p, &host);
        SetColours(p, 7, 0);
        PlaceCursor(p, kX0, 17);
    }
    // Counts only tones at the bell's pitch, so another sound would not pass for a refusal.
    int Bells() const {
        return static_cast<int>(std::count_if(host.Tones().begin(), host.Tones().end(),
                                              [](const auto& t) { return t.Hertz == kBellHertz; }));
    }
    // Both columns are included, hence the -1: a width of 5 reads columns 58 to 62.
    std::string Field(int width) const { return ScreenText(p, 17, kX0, kX0 + width - 1); }

    static constexpr int kX0 = 58;
    Platform p;
    HeadlessHost host;
};

// Keys holds any refused lines and the line that ends the call; Bells is the number of refusals,
// and Want the value of that last line.
struct NumberCase {
    const char* Name;
    const char* Keys;
    int MaxLength;
    double Want;
    int Bells;
};

TEST(ReadNumber, RefusesBadNumbersWithTheBellAndAcceptsGoodOnes) {
    // MaxLength is 6 where the sixth character matters: at 5, "100000" would be cut to 10000 and
    // "1E-999" to 1E-99, both of which a double can hold.
    const NumberCase cases[] = {
        {"zero", "0\r7\r", 5, 7, 1},
        {"negative", "-5\r7\r", 5, 7, 1},
        {"above the limit", "100000\r7\r", 6, 7, 1},
        {"the limit itself", "99999\r", 5, 99999, 0},
        {"trailing letter", "1X\r7\r", 5, 7, 1},
        {"fraction", "2.5\r", 5, 2.5, 0},
        {"exponent", "1E3\r", 5, 1000, 0},
        {"lower-case exponent", "1e3\r", 5, 1000, 0},
        {"exponent without digits", "1E\r7\r", 5, 7, 1},
        {"lone point", ".\r7\r", 5, 7, 1},
        {"point first", ".5\r", 5, 0.5, 0},
        {"leading blank", " 5\r", 5, 5, 0},
        {"trailing blank", "5 \r7\r", 5, 7, 1},
        {"hexadecimal", "0X1A\r7\r", 5, 7, 1},
        {"infinity", "INF\r7\r", 5, 7, 1},
        {"too large to hold", "9E999\r7\r", 6, 7, 1},
        {"too small to hold", "1E-999\r7\r", 6, 7, 1},
        {"a sixth digit is not taken", "123456\r", 5, 12345, 0},
        {"backspace", "19\b2\r", 5, 12, 0},
        {"two refusals", "0\r0\r3\r", 5, 3, 2},
        {"empty line", "\r", 5, 0, 0},
        {"refused, then given up", "X\r\r", 5, 0, 1},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LineRig r;
        r.host.Keys(c.Keys);
        // Starts at a value no case wants, so the 0 for an empty line must really have been
        // written.
        double value = -1;
        ASSERT_EQ(ReadNumber(r.p, c.MaxLength, value), EntryResult::kEntered);
        EXPECT_DOUBLE_EQ(value, c.Want);
        EXPECT_EQ(r.Bells(), c.Bells);
        // Had a bad line ended the call, the 7 typed after it would still be waiting here.
        EXPECT_TRUE(r.host.Exhausted());
    }
}

TEST(ReadNumber, ARefusedLineIsBlankedAndTheNextIsTypedInItsPlace) {
    LineRig r;
    r.host.Keys("1x\r7");
    double value = 0;
    // The script ends without Enter, so the test sees the field before the Ctrl+C that follows.
    EXPECT_EQ(ReadNumber(r.p, 5, value), EntryResult::kStopProgram);
    EXPECT_EQ(r.Field(5), "7    ");
    EXPECT_EQ(CursorColumn(r.p), LineRig::kX0 + 1);
    EXPECT_EQ(r.p.Screen.At(LineRig::kX0, 17).Attr, 0x70);  // the prompt field's colours
}

// The left arrow's scan code is 75, the letter K, so the line reads "5K" and is refused.
TEST(ReadNumber, KeysWithoutACharacterTypeTheirScanCode) {
    LineRig r;
    r.host.Keys("5").Key(keys::kLeft, 0).Keys("\r\r");
    double value = 0;
    ASSERT_EQ(ReadNumber(r.p, 5, value), EntryResult::kEntered);
    EXPECT_EQ(value, 0);  // "5K" refused, then the empty line
    EXPECT_EQ(r.Bells(), 1);
}

TEST(EditNumberLine, UpperCasesWhatItShowsAndEscapeIsDropped) {
    LineRig r;
    // The literal is split because "\x1b3" would be read as one hexadecimal escape.
    r.host.Keys(
        "1e\x1b"
        "3\r");
    std::string line;
    ASSERT_EQ(EditNumberLine(r.p, 5, line), EntryResult::kEntered);
    EXPECT_EQ(line, "1E3");
    EXPECT_EQ(r.Field(4), "1E3 ");
}

struct StopCase {
    const char* Name;
    void (*Script)(HeadlessHost&);
};

// Each script has keys left after the stop. They must stay unread, and for that reason each editor
// gets its own rig.
TEST(LineEditors, CtrlCAndCtrlBreakStop) {
    const StopCase cases[] = {
        {"Ctrl+C",
         [](HeadlessHost& h) { h.Keys("12").Key(keys::ScanCodeOf('C'), keys::kCtrlC).Keys("3\r"); }},
        {"Ctrl+Break", [](HeadlessHost& h) { h.Keys("12").CtrlBreak().Keys("3\r"); }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            LineRig r;
            c.Script(r.host);
            double value = -1;
            EXPECT_EQ(ReadNumber(r.p, 5, value), EntryResult::kStopProgram);
            EXPECT_FALSE(r.host.Exhausted());
        }
        {
            LineRig r;
            c.Script(r.host);
            std::string name;
            EXPECT_EQ(ReadFileName(r.p, 12, name), EntryResult::kStopProgram);
            EXPECT_FALSE(r.host.Exhausted());
        }
    }
}

// With 13 letters the A scrolls out and the cursor stands just past the field, in column 70.
// Erasing the M leaves 12, which fit again, so the A returns.
TEST(ReadFileName, ScrollsToShowTheEndOfALongName) {
    // 13 characters in a field of 12; the script ends there, so the field is seen before the Ctrl+C.
    LineRig typed;
    typed.host.Keys("abcdefghijklm");
    std::string name;
    EXPECT_EQ(ReadFileName(typed.p, 12, name), EntryResult::kStopProgram);
    EXPECT_EQ(typed.Field(13), "BCDEFGHIJKLM ");
    EXPECT_EQ(CursorColumn(typed.p), LineRig::kX0 + 12);

    LineRig erased;
    erased.host.Keys("abcdefghijklm\b\r");
    ASSERT_EQ(ReadFileName(erased.p, 12, name), EntryResult::kEntered);
    EXPECT_EQ(name, "ABCDEFGHIJKL");
    EXPECT_EQ(erased.Field(13), "ABCDEFGHIJKL ");
}

TEST(ReadFileName, BlanksItsFieldAndShortNamesTypeInPlace) {
    LineRig r;
    // Fills two columns more than the field has; those two must keep their X when the editor
    // blanks its 12.
    for (int c = LineRig::kX0; c < LineRig::kX0 + 14; ++c) r.p.Screen.At(c, 17).Char = 'X';
    // The two backspaces leave "pos.t", which XT completes. Unlike in the number editor, an arrow
    // key adds nothing here.
    r.host.Keys("pos.txt\b\bXT").Key(keys::kUp, 0).Keys("\x1b\r");
    std::string name;
    ASSERT_EQ(ReadFileName(r.p, 12, name), EntryResult::kEntered);
    EXPECT_EQ(name, "POS.TXT");
    EXPECT_EQ(r.Field(14), "POS.TXT     XX");
}

TEST(ReadFileName, KeepsAtMost64Characters) {
    LineRig r;
    // The last six letters are dropped, not held back: the backspace removes the 64th, and z takes
    // its place.
    r.host.Keys(std::string(70, 'a') + "\b" + "z\r");
    std::string name;
    ASSERT_EQ(ReadFileName(r.p, 12, name), EntryResult::kEntered);
    EXPECT_EQ(name, std::string(63, 'A') + "Z");
    EXPECT_EQ(r.Field(12), "AAAAAAAAAAAZ");
}

TEST(ReadFileName, EnterAloneAndBackspaceOnNothingGiveAnEmptyName) {
    LineRig r;
    r.host.Keys("\b\b\r");
    // The old text shows that an empty entry overwrites the caller's string.
    std::string name = "old";
    ASSERT_EQ(ReadFileName(r.p, 12, name), EntryResult::kEntered);
    EXPECT_EQ(name, "");
    EXPECT_EQ(CursorColumn(r.p), LineRig::kX0);
}

}  // namespace
}  // namespace velmarik
