/*
 * Turns typed characters and raw UTF-8 bytes into key presses, each a scan code paired with a
 * character code. TextKey tries the Alt reading first and falls back to CharacterKey, which goes
 * from control codes through ASCII to the bytes of code page 437. Nothing here keeps state:
 * DecodeUtf8 hands back one character per call and the number of bytes to advance by.
 */
#include "platform/typed_keys.h"

#include "base/index.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace velmarik {

namespace {

constexpr KeyPress Key(std::uint8_t scanCode, std::uint8_t charCode) {
    return {scanCode, charCode};
}

// Umlauts and ß carry the scan codes of their keys on a German keyboard.
std::uint8_t ScanCodeOfByte(int cp437) {
    switch (cp437) {
        case 0x84:  // ä
        case 0x8E:  // Ä
            return 40;
        case 0x94:  // ö
        case 0x99:  // Ö
            return 39;
        case 0x81:  // ü
        case 0x9A:  // Ü
            return 26;
        case 0xE1:  // ß
            return 12;
        default:
            return keys::ScanCodeOf(cp437);
    }
}

std::optional<KeyPress> AltKey(int ch) {
    const std::uint8_t scan = AltScanCode(ch);
    if (scan == 0) return std::nullopt;
    return Key(scan, 0);
}

}  // namespace

std::uint8_t AltScanCode(int ch) {
    // '1' gives 120 and '9' gives 128; '0' comes before '1' in ASCII but follows '9' here, so it
    // needs a line of its own.
    if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(120 + ch - '1');
    if (ch == '0') return 129;
    bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    if (letter || ch == '+' || ch == '-') return keys::ScanCodeOf(ch);
    return 0;
}

std::optional<KeyPress> CharacterKey(char32_t ch) {
    switch (ch) {
        case 13:
        case 10:
            return Key(keys::kEnter, 13);
        case 8:
        case 127:
            return Key(keys::kBackspace, 8);
        case 9:
            return Key(keys::kTab, 9);
        case 27:
            return Key(keys::kEscape, 27);
        case 28:  // Ctrl+\, the terminal's quit key, stands in for Ctrl+Break
            return Key(0, 0);
        case 0:  // Ctrl+@ (Ctrl+2)
            return Key(3, 0);
        case 29:
            return Key(27, 29);
        case 30:
            return Key(7, 30);
        case 31:
            return Key(12, 31);
        default:
            break;
    }
    // Codes 1 to 26 are Ctrl with a letter: 1 takes the key of 'A', 26 that of 'Z'. Codes 8, 9, 10
    // and 13 have left through the switch, so Ctrl+H arrives as Backspace.
    if (ch < 27) return Key(keys::ScanCodeOf(static_cast<int>('A' + ch - 1)), static_cast<std::uint8_t>(ch));
    if (ch < 127) return Key(keys::ScanCodeOf(static_cast<int>(ch)), static_cast<std::uint8_t>(ch));
    const int byte = CodePage437Byte(ch);
    if (byte < 0) return std::nullopt;
    return Key(ScanCodeOfByte(byte), static_cast<std::uint8_t>(byte));
}

std::optional<KeyPress> EightBitMetaKey(char32_t ch) {
    if (ch < 0xA0 || ch > 0xFF) return std::nullopt;
    // What a German keyboard types as a character of its own stays that character.
    switch (ch) {
        case U'\u00E4':  // ä
        case U'\u00C4':  // Ä
        case U'\u00F6':  // ö
        case U'\u00D6':  // Ö
        case U'\u00B0':  // °
        case U'\u00B2':  // ²
        case U'\u00B3':  // ³
        case U'\u00B4':  // ´
        case U'\u00B5':  // µ
            return std::nullopt;
        default:
            break;
    }
    // U+00F8 becomes 0x78, 'x'. ü, Ü and ß need no case above: they become '|', '\' and '_', which
    // have no Alt key.
    return AltKey(static_cast<int>(ch & 0x7F));
}

std::optional<KeyPress> TextKey(char32_t ch) {
    if (const std::optional<KeyPress> alt = EightBitMetaKey(ch)) return alt;
    return CharacterKey(ch);
}

int Utf8Length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

std::size_t DecodeUtf8(std::span<const std::uint8_t> bytes, char32_t& ch) {
    ch = 0;
    if (bytes.empty()) return 0;
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) {
        ch = lead;
        return 1;
    }
    const int length = Utf8Length(lead);
    if (length == 0 || bytes.size() < ToSize(length)) return 1;
    // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes. C3 A4
    // gives 3, then 3 << 6 | 0x24 = 0xE4, ä.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < ToSize(length); ++k) {
        // Only the lead is used up, so the next call starts at the byte that broke the sequence.
        if ((bytes[k] & 0xC0) != 0x80) return 1;
        cp = cp << 6 | (bytes[k] & 0x3F);
    }
    ch = cp;
    return ToSize(length);
}

}  // namespace velmarik
