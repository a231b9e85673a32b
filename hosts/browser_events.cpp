#include "hosts/browser_events.h"

#include <algorithm>
#include <optional>

#include "hosts/key_map.h"
#include "platform/keys.h"
#include "platform/typed_keys.h"

namespace velmarik {

namespace {

// The character read as the terminal's text is: code page 437 where it has the character.
void PushText(Platform& p, char32_t c) {
    if (const std::optional<KeyPress> key = TextKey(c)) PushKey(p, key->ScanCode, key->CharCode);
}

}  // namespace

void TakeBrowserEvent(Platform& p, std::int32_t kind, std::int32_t a, std::int32_t b, std::int32_t c) {
    const bool shift = (c & kModShift) != 0, ctrl = (c & kModCtrl) != 0, alt = (c & kModAlt) != 0;
    switch (static_cast<BrowserEvent>(kind)) {
        case BrowserEvent::kNamedKey: {
            const auto named = NamedKeys();
            if (a < 0 || ToSize(a) >= named.size()) return;
            const NamedKey& k = named[ToSize(a)];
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
