// The keys that characters give, which the terminal, the window, the page and the console share.
#include "platform/typed_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace velmarik {
namespace {

TEST(TypedKeys, AltScanCodesFollowTheShortcutTable) {
    // The letters and signs the entry turns back into text, and a sign without an Alt key.
    const std::pair<char, int> table[] = {{'Q', 16}, {'E', 18}, {'T', 20}, {'Z', 21}, {'I', 23},
                                          {'+', 27}, {'A', 30}, {'S', 31}, {'V', 47}, {'B', 48},
                                          {'N', 49}, {'M', 50}, {'-', 53}, {'#', 0},  {'[', 0}};
    for (auto [ch, scan] : table) {
        EXPECT_EQ(AltScanCode(ch), scan) << ch;
        if (ch >= 'A' && ch <= 'Z') {
            EXPECT_EQ(AltScanCode(ch + 32), scan) << ch;
        }
    }
    EXPECT_EQ(AltScanCode('1'), 120);
    EXPECT_EQ(AltScanCode('9'), 128);
    EXPECT_EQ(AltScanCode('0'), 129);
}

TEST(TypedKeys, CodePage437IsReadBackByteForByte) {
    // Every byte but the empty cell shows a character of its own, which reads back as that byte.
    for (int byte = 1; byte < 256; ++byte)
        EXPECT_EQ(CodePage437Byte(CodePage437[static_cast<std::size_t>(byte)]), byte) << byte;
    EXPECT_EQ(CodePage437Byte(0), -1);
    EXPECT_EQ(CodePage437Byte(U'\u20AC'), -1);  // the euro sign came after code page 437
}

struct TextCase {
    char32_t Character;
    std::optional<KeyPress> Key;
};

TEST(TypedKeys, TextGivesTheKeysOfAGermanKeyboard) {
    const TextCase cases[] = {
        {U'e', KeyPress{18, 'e'}},
        {U'E', KeyPress{18, 'E'}},
        {U'2', KeyPress{3, '2'}},
        {U'z', KeyPress{21, 'z'}},        // the German layout's Z
        {13, KeyPress{28, 13}},           // Enter
        {10, KeyPress{28, 13}},           // a line feed is Enter too
        {127, KeyPress{14, 8}},           // Backspace as the terminals send it
        {27, KeyPress{1, 27}},            // Escape
        {3, KeyPress{46, 3}},             // Ctrl+C
        {28, KeyPress{0, 0}},             // Ctrl+\ stands in for Ctrl+Break
        {U'\u00E4', KeyPress{40, 0x84}},  // ä on its own key, in code page 437
        {U'\u00DC', KeyPress{26, 0x9A}},  // Ü
        {U'\u00DF', KeyPress{12, 0xE1}},  // ß
        {U'\u00B0', KeyPress{0, 0xF8}},   // ° stays a character
        {U'\u00E2', KeyPress{48, 0}},     // xterm's eighth-bit Meta: Alt+B
        {U'\u00B1', KeyPress{120, 0}},    // Alt+1
        {U'\u2500', KeyPress{0, 0xC4}},   // a frame line has no key but its byte
        {U'\u20AC', std::nullopt},        // not in code page 437
        {U'\U0001F600', std::nullopt},    // nor this
        {U'\u00A3', KeyPress{0, 0x9C}},   // £: U+00A3 & 0x7F is '#', which has no Alt key
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.Character));
        EXPECT_EQ(TextKey(c.Character), c.Key);
    }
}

struct Utf8Case {
    std::string_view Bytes;
    std::size_t Taken;
    char32_t Character;
};

TEST(TypedKeys, Utf8IsReadOneCharacterAtATime) {
    const Utf8Case cases[] = {
        {"", 0, 0},
        {"a", 1, U'a'},
        {"\xc3\xa4x", 2, U'\u00E4'},
        {"\xe2\x94\x80", 3, U'\u2500'},
        {"\xf0\x9f\x98\x80", 4, U'\U0001F600'},
        {"\xe2\x94", 1, 0},  // cut off
        {"\xc3"
         "a",
         1, 0},          // a lead byte without its continuation
        {"\x80", 1, 0},  // a continuation without its lead
        {"\xff", 1, 0},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.Bytes)));
        char32_t ch = 1;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.Bytes.data()),
                                                  c.Bytes.size());
        EXPECT_EQ(DecodeUtf8(bytes, ch), c.Taken);
        EXPECT_EQ(ch, c.Character);
    }
}

struct FunctionKeyCase {
    int Number;
    bool Shift, Ctrl, Alt;
    int Code;
};

TEST(Keys, FunctionKeysWithShiftKeysGiveTheBiosCodes) {
    const FunctionKeyCase cases[] = {
        {1, false, false, false, 59},   {10, false, false, false, 68}, {11, false, false, false, 133},
        {12, false, false, false, 134}, {1, true, false, false, 84},   {10, true, false, false, 93},
        {11, true, false, false, 135},  {12, true, false, false, 136}, {1, false, true, false, 94},
        {10, false, true, false, 103},  {11, false, true, false, 137}, {12, false, true, false, 138},
        {1, false, false, true, 104},   {10, false, false, true, 113}, {11, false, false, true, 139},
        {12, false, false, true, 140},  {5, true, true, false, 98},    {5, true, true, true, 108},
    };
    for (const FunctionKeyCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "F" << c.Number << " shift " << c.Shift << " ctrl " << c.Ctrl << " alt " << c.Alt);
        EXPECT_EQ(keys::FunctionKey(c.Number, c.Shift, c.Ctrl, c.Alt), c.Code);
    }
}

}  // namespace
}  // namespace velmarik
