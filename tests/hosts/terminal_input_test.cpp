#include "hosts/terminal_input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmarik {
namespace {

using Type = TerminalEvent::Type;

std::span<const std::uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Every event that a complete input gives, decoded as the host does once nothing more arrives.
std::vector<TerminalEvent> DecodeAll(std::string_view input) {
    std::vector<TerminalEvent> events;
    auto bytes = AsBytes(input);
    while (!bytes.empty()) {
        TerminalEvent e;
        std::size_t taken = DecodeTerminalInput(bytes, false, e);
        if (taken == 0 || taken > bytes.size()) {
            ADD_FAILURE() << "decoder took " << taken << " of " << bytes.size();
            break;
        }
        if (e.Kind != Type::kNone) events.push_back(e);
        bytes = bytes.subspan(taken);
    }
    return events;
}

TerminalEvent K(int scan, int ch) {
    TerminalEvent e;
    e.Kind = Type::kKey;
    e.ScanCode = static_cast<std::uint8_t>(scan);
    e.CharCode = static_cast<std::uint8_t>(ch);
    return e;
}

TerminalEvent M(int column, int row, int button, bool pressed) {
    TerminalEvent e;
    e.Kind = Type::kMouse;
    e.Column = column;
    e.Row = row;
    e.Button = button;
    e.Pressed = pressed;
    return e;
}

struct KeyCase {
    std::string_view Input;
    int ScanCode, CharCode;
};

// One key per input: what the terminals send for each key the program reads.
TEST(TerminalInput, SequencesGiveThePcKeys) {
    const KeyCase cases[] = {
        // Enter, keypad Enter and a bare line feed; Backspace as BS and as DEL
        {"\r", 28, 13},
        {"\n", 28, 13},
        {"\x1bOM", 28, 13},
        {"\x7f", 14, 8},
        {"\b", 14, 8},
        {"\t", 15, 9},
        {"\x1b[Z", 15, 0},
        // letters, digits and signs with their German-keyboard scan codes
        {"e", 18, 'e'},
        {"E", 18, 'E'},
        {"z", 21, 'z'},
        {"y", 44, 'y'},
        {"2", 3, '2'},
        {"+", 27, '+'},
        {"-", 53, '-'},
        {" ", 57, ' '},
        // Ctrl+C reaches the program as a key; Ctrl+\ stands in for Ctrl+Break
        {"\x03", 46, 3},
        {"\x1c", 0, 0},
        {"\x01", 30, 1},
        // cursor keys in normal and application mode, and with modifiers
        {"\x1b[A", 72, 0},
        {"\x1bOA", 72, 0},
        {"\x1b[B", 80, 0},
        {"\x1b[C", 77, 0},
        {"\x1b[D", 75, 0},
        {"\x1b[1;5D", 75, 0},
        // the editing keys of xterm, VT220 and rxvt
        {"\x1b[H", 71, 0},
        {"\x1bOH", 71, 0},
        {"\x1b[1~", 71, 0},
        {"\x1b[7~", 71, 0},
        {"\x1b[F", 79, 0},
        {"\x1b[4~", 79, 0},
        {"\x1b[8~", 79, 0},
        {"\x1b[2~", 82, 0},
        {"\x1b[3~", 83, 0},
        {"\x1b[5~", 73, 0},
        {"\x1b[6~", 81, 0},
        // function keys: SS3, VT220, the Linux console, with modifiers
        {"\x1bOP", 59, 0},
        {"\x1bOS", 62, 0},
        {"\x1b[11~", 59, 0},
        {"\x1b[15~", 63, 0},
        {"\x1b[21~", 68, 0},
        {"\x1b[24~", 134, 0},
        {"\x1b[[A", 59, 0},
        {"\x1b[[E", 63, 0},
        {"\x1b[1;2P", 59, 0},
        {"\x1b[15;5~", 63, 0},
        // the keypad in application mode
        {"\x1bOk", 78, '+'},
        {"\x1bOm", 74, '-'},
        {"\x1bOq", 79, '1'},
        // Esc alone
        {"\x1b", 1, 27},
        // umlauts typed as UTF-8 become their code page 437 characters
        {"\xc3\xa4", 40, 0x84},
        {"\xc3\xbc", 26, 0x81},
        {"\xc3\x9f", 12, 0xE1},
        {"\xc3\xb6", 39, 0x94},  // ö, Ö and Ä too, though Meta as the eighth bit on v, V and D gives them
        {"\xc3\x96", 39, 0x99},
        {"\xc3\x84", 40, 0x8E},
        {"\xc2\xb0", 0, 0xF8},  // ° (Shift+^), and µ (AltGr+M): characters, not Alt+0 or Alt+5
        {"\xc2\xb5", 0, 0xE6},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.Input)));
        auto events = DecodeAll(c.Input);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], K(c.ScanCode, c.CharCode));
    }
}

// Alt with a character gives the scan code of the key that bears it on a German keyboard, character 0,
// whether the terminal sends an Esc prefix, the eighth bit or a CSI u report.
TEST(TerminalInput, AltKeysGiveTheScanCodesOfTheShortcuts) {
    const KeyCase cases[] = {
        {"\x1bq", 16, 0},
        {"\x1b"
         "e",
         18, 0},
        {"\x1bt", 20, 0},
        {"\x1bz", 21, 0},
        {"\x1bi", 23, 0},
        {"\x1b+", 27, 0},
        {"\x1b"
         "a",
         30, 0},
        {"\x1bs", 31, 0},
        {"\x1bv", 47, 0},
        {"\x1b"
         "b",
         48, 0},
        {"\x1bn", 49, 0},
        {"\x1bN", 49, 0},
        {"\x1bm", 50, 0},
        {"\x1b-", 53, 0},
        {"\x1b"
         "1",
         120, 0},
        {"\x1b"
         "0",
         129, 0},
        {"\xee", 49, 0},            // Meta as the eighth bit: 'n' | 0x80
        {"\xc3\xa2", 48, 0},        // ... and in a UTF-8 locale (xterm's default): U+00E2 is Alt+b
        {"\xc3\xa1", 30, 0},        // U+00E1, Alt+a
        {"\xc3\x81", 30, 0},        // U+00C1, Alt+A
        {"\xc3\xba", 21, 0},        // U+00FA, Alt+z
        {"\xc2\xab", 27, 0},        // U+00AB, Alt++
        {"\xc2\xad", 53, 0},        // U+00AD, Alt+-
        {"\xc2\xb1", 120, 0},       // U+00B1, Alt+1
        {"\x1b[110;3u", 49, 0},     // CSI u with Alt
        {"\x1b[27;3;122~", 21, 0},  // xterm's modifyOtherKeys
        {"\x1b[99;5u", 46, 3},      // Ctrl+C as CSI u is still Ctrl+C
        {"\x1b[13u", 28, 13},
        {"\x1b[57362;5u", 0, 0},  // Ctrl+Pause in the kitty protocol is Ctrl+Break
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.Input)));
        auto events = DecodeAll(c.Input);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], K(c.ScanCode, c.CharCode));
    }
}

// Reports that are not keys must not become keys: a stray key would stop a thinking program.
TEST(TerminalInput, ReportsAndUnknownSequencesGiveNoKey) {
    const std::string_view inputs[] = {
        "\x1b[I",            // focus in
        "\x1b[O",            // focus out
        "\x1b[200~",         // paste start
        "\x1b[201~",         // paste end
        "\x1b[8;25;80t",     // window size report
        "\x1b[<64;10;5M",    // wheel up
        "\x1b[<65;10;5M",    // wheel down
        "\x1b[M`**",         // wheel in the X10 encoding
        "\x1b[<35;10;5M",    // motion without a button
        "\x1b[99~",          // unknown editing key
        "\x1b[57362u",       // Pause alone
        "\x1b[?1;2c",        // device attributes
        "\x1bOz",            // unknown SS3 key
        "\x1b[",             // a start that never finishes
        "\x1b#",             // Alt with a sign that has no shortcut
        "\xe2\x82",          // a cut UTF-8 character that nothing completes
        "\xf0\x9f\x98\x80",  // a character that code page 437 has not
    };
    for (std::string_view input : inputs) {
        EXPECT_TRUE(DecodeAll(input).empty()) << ::testing::PrintToString(std::string(input));
    }
}

TEST(TerminalInput, TextAroundReportsKeepsItsKeys) {
    auto events = DecodeAll("e2\x1b[200~e4\x1b[201~\x1b[I\r");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0], K(18, 'e'));
    EXPECT_EQ(events[1], K(3, '2'));
    EXPECT_EQ(events[2], K(18, 'e'));
    EXPECT_EQ(events[3], K(5, '4'));
    EXPECT_EQ(events[4], K(28, 13));
}

TEST(TerminalInput, MouseReportsBecomeCellPressesAndReleases) {
    struct Case {
        std::string_view Input;
        TerminalEvent Expected;
    };
    const Case cases[] = {
        {"\x1b[<0;23;15M", M(23, 15, 0, true)},
        {"\x1b[<0;23;15m", M(23, 15, 0, false)},
        {"\x1b[<2;1;1M", M(1, 1, 2, true)},
        {"\x1b[<32;30;9M", M(30, 9, 0, true)},  // dragging with the left button
        {"\x1b[<0;200;60M", M(200, 60, 0, true)},
        {"\x1b[M 7/", M(23, 15, 0, true)},  // X10: 32 + button, 32 + column, 32 + row
        {"\x1b[M#7/", M(23, 15, -1, false)},
        {"\x1b[32;23;15M", M(23, 15, 0, true)},  // urxvt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.Input)));
        auto events = DecodeAll(c.Input);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], c.Expected);
    }
}

// A sequence cut by the read waits for its end; only with nothing more coming is it taken as it stands.
TEST(TerminalInput, UnfinishedSequencesWaitForTheirEnd) {
    const std::string_view starts[] = {"\x1b",       "\x1b[",  "\x1b[1",   "\x1b[1;5", "\x1bO",
                                       "\x1b[<0;23", "\x1b[M", "\x1b[M 7", "\x1b[[",   "\xc3"};
    for (std::string_view s : starts) {
        TerminalEvent e;
        EXPECT_EQ(DecodeTerminalInput(AsBytes(s), true, e), 0u) << ::testing::PrintToString(std::string(s));
    }
    TerminalEvent e;
    EXPECT_EQ(DecodeTerminalInput(AsBytes("\x1b[A"), true, e), 3u);
    EXPECT_EQ(e, K(72, 0));
    EXPECT_EQ(DecodeTerminalInput(AsBytes("\x1bO"), false, e), 2u);
    EXPECT_EQ(e, K(24, 0));  // Alt+O after all
}

TEST(TerminalInput, EscThenEscIsTwoEscapes) {
    auto events = DecodeAll("\x1b\x1b");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], K(1, 27));
    EXPECT_EQ(events[1], K(1, 27));
}

TEST(TerminalInput, OverlongGarbageIsDroppedAndDecodingGoesOn) {
    std::string input = "\x1b[" + std::string(100, '1') + "Ae";
    auto events = DecodeAll(input);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), K(18, 'e'));
    for (const TerminalEvent& e : events) EXPECT_NE(e, K(0, 0)) << "no stray Ctrl+Break";
}

}  // namespace
}  // namespace velmarik
