#include "hosts/browser_events.h"

#include <algorithm>
#include <span>

#include "hosts/key_map.h"
#include "hosts/terminal_input.h"
#include "platform/keys.h"

namespace velmarik {

namespace {

void PushText(Platform& p, char32_t c) {
    // The character as UTF-8, read as the terminal's text is: code page 437 where it has the character.
    std::uint8_t bytes[4];
    std::size_t n = 0;
    if (c < 0x80) {
        bytes[n++] = static_cast<std::uint8_t>(c);
    } else if (c < 0x800) {
        bytes[n++] = static_cast<std::uint8_t>(0xC0 | c >> 6);
        bytes[n++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[n++] = static_cast<std::uint8_t>(0xE0 | c >> 12);
        bytes[n++] = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
        bytes[n++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        bytes[n++] = static_cast<std::uint8_t>(0xF0 | c >> 18);
        bytes[n++] = static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3F));
        bytes[n++] = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
        bytes[n++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    }
    std::span<const std::uint8_t> rest(bytes, n);
    while (!rest.empty()) {
        TerminalEvent key;
        const std::size_t taken = DecodeTerminalInput(rest, false, key);
        if (taken == 0) break;
        if (key.Kind == TerminalEvent::Type::kKey) PushKey(p, key.ScanCode, key.CharCode);
        rest = rest.subspan(taken);
    }
}

}  // namespace

void TakeBrowserEvent(Platform& p, std::int32_t kind, std::int32_t a, std::int32_t b, std::int32_t c) {
    const bool shift = (c & kModShift) != 0, ctrl = (c & kModCtrl) != 0, alt = (c & kModAlt) != 0;
    switch (static_cast<BrowserEvent>(kind)) {
        case BrowserEvent::kNamedKey: {
            const auto named = NamedKeys();
            if (a < 0 || static_cast<std::size_t>(a) >= named.size()) return;
            const NamedKey& k = named[static_cast<std::size_t>(a)];
            const bool shiftTab = k.ScanCode == keys::kTab && shift;
            PushKey(p, k.ScanCode, shiftTab ? 0 : k.CharCode);
            return;
        }
        case BrowserEvent::kCharacter: {
            if (ctrl || alt) {
                std::uint8_t scan = 0, ch = 0;
                const int lower = a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a;
                const Combination given = TranslateKeyCombination(lower, ctrl, alt, scan, ch);
                if (given == Combination::kKey) PushKey(p, scan, ch);
                if (given != Combination::kText) return;
            }
            if (a > 0) PushText(p, static_cast<char32_t>(a));
            return;
        }
        case BrowserEvent::kMouse: {
            // Driver units are 8 per cell whatever the cell's size in pixels.
            const int cellWidth = std::max(1, p.Video.CellWidth),
                      cellHeight = std::max(1, p.Video.Loaded.Height);
            const int x = std::clamp(a * 8 / cellWidth, 0, kScreenColumns * 8 - 1);
            const int y = std::clamp(b * 8 / cellHeight, 0, kScreenRows * 8 - 1);
            // Plain motion only moves the pointer; it must not crowd out a press or release.
            if ((c & kMouseMotionOnly) != 0 && p.Mouse.PendingCount > kMouseQueueSize / 2) return;
            PushMouseState(p, x, y, c & 7);
            return;
        }
        case BrowserEvent::kNone:
            return;
    }
}

}  // namespace velmarik
