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

// Decodes the first event at the front of `bytes` and returns how many bytes it took: at least one
// whenever bytes are there, except that 0 means the bytes begin a sequence that is not complete yet.
// With `more` false no more bytes are coming soon, so an unfinished start is taken as it stands: a lone
// Esc is the Escape key and an unfinished sequence is dropped.
std::size_t DecodeTerminalInput(std::span<const std::uint8_t> bytes, bool more, TerminalEvent& event);

}  // namespace velmarik
