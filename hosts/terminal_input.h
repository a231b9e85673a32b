// What a terminal sends, turned into the PC keys and mouse clicks that the program reads. Terminals
// differ in the sequences they send for the same key (xterm, VT220, rxvt, the Linux console, tmux and
// screen, and the newer CSI u reports), so the decoder takes them all; what it does not know gives no
// key at all, since a stray key would make a thinking program stop and read an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmarik {

struct TerminalEvent {
    enum class Type : std::uint8_t { kNone, kKey, kMouse };
    Type Kind = Type::kNone;
    // A key: the PC scan code and character.
    std::uint8_t ScanCode = 0, CharCode = 0;
    // A mouse report: the text cell (from 1), the button (0 left, 1 middle, 2 right; -1 a release
    // whose button the report does not name) and whether it is down after the report.
    int Column = 0, Row = 0;
    int Button = 0;
    bool Pressed = false;
    friend bool operator==(const TerminalEvent&, const TerminalEvent&) = default;
};

// The scan code that Alt with this character gives: the key that bears it on a German keyboard, whatever
// keyboard sent it (Alt+Z 21, Alt++ 27, Alt+- 53), digits as the BIOS reports Alt+1 .. Alt+0 (120-129);
// 0 for characters without an Alt key.
std::uint8_t AltScanCode(int ch);

// A terminal that sends Meta as the eighth bit in a UTF-8 locale (xterm's default) sends Alt+B as the
// character U+00E2: the Alt key of a character from U+00A0 to U+00FF whose lower seven bits name one.
// The letters and signs of a German keyboard (ä, Ö, °, µ ...) stay what they are. No key otherwise.
TerminalEvent EightBitMetaKey(char32_t ch);

// The key that gives this character when it is typed on its own (control characters as the keys that
// give them); no key for a character that code page 437 has not.
TerminalEvent CharacterKey(char32_t ch);

// The code page 437 byte that shows this Unicode character, or -1 when code page 437 has none.
int CodePage437Byte(char32_t ch);

// Decodes the first event at the front of `bytes` and returns how many bytes it took: at least one
// whenever bytes are there, except that 0 means the bytes begin a sequence that is not complete yet.
// With `more` false no more bytes are coming soon, so an unfinished start is taken as it stands: a lone
// Esc is the Escape key and an unfinished sequence is dropped.
std::size_t DecodeTerminalInput(std::span<const std::uint8_t> bytes, bool more, TerminalEvent& event);

}  // namespace velmarik
