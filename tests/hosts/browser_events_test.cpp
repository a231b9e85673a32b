// The page's events as the browser host takes them: the DOM's keys give the PC keys that the window gives
// for the same keys, clicks in the picture's pixels become the driver's units.
#include "hosts/browser_events.h"

#include <gtest/gtest.h>

#include <string_view>

#include "hosts/key_map.h"
#include "platform/keys.h"

namespace velmarik {
namespace {

// Gives the index of a key in NamedKeys(), which is the number a kNamedKey event carries. An
// unknown name records a failure but does not stop the test, so the caller goes on with -1.
int RowOf(std::string_view name) {
    const auto named = NamedKeys();
    for (std::size_t i = 0; i < named.size(); ++i)
        if (named[i].Name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no named key " << name;
    return -1;
}

TEST(BrowserEvents, KeysGiveThePcKeysOfTheWindow) {
    struct Case {
        const char* What;
        BrowserEvent Kind;
        int A;  // a code point, or for named keys -1 and the name below
        const char* Name;
        int Mods;
        int ScanCode, CharCode;  // -1: no key at all
    };
    const Case cases[] = {
        {"a letter", BrowserEvent::kCharacter, 'e', nullptr, 0, 18, 'e'},
        {"a capital", BrowserEvent::kCharacter, 'E', nullptr, kModShift, 18, 'E'},
        {"a digit", BrowserEvent::kCharacter, '4', nullptr, 0, 5, '4'},
        {"an umlaut as code page 437, on its German key", BrowserEvent::kCharacter, 0xE4, nullptr, 0, 40,
         0x84},
        {"Enter", BrowserEvent::kNamedKey, -1, "Enter", 0, keys::kEnter, 13},
        {"Backspace", BrowserEvent::kNamedKey, -1, "Backspace", 0, keys::kBackspace, 8},
        {"Escape", BrowserEvent::kNamedKey, -1, "Escape", 0, keys::kEscape, 27},
        {"Tab", BrowserEvent::kNamedKey, -1, "Tab", 0, keys::kTab, 9},
        {"Shift+Tab", BrowserEvent::kNamedKey, -1, "Tab", kModShift, keys::kTab, 0},
        {"an arrow", BrowserEvent::kNamedKey, -1, "ArrowUp", 0, keys::kUp, 0},
        {"F10", BrowserEvent::kNamedKey, -1, "F10", 0, 68, 0},
        {"Alt+Z, the German shortcut", BrowserEvent::kCharacter, 'z', nullptr, kModAlt, 21, 0},
        {"Alt+1", BrowserEvent::kCharacter, '1', nullptr, kModAlt, 120, 0},
        {"Ctrl+C", BrowserEvent::kCharacter, 'c', nullptr, kModCtrl, 46, 3},
        {"Ctrl+Shift+C", BrowserEvent::kCharacter, 'C', nullptr, kModCtrl | kModShift, 46, 3},
        {"Ctrl+\\ for Ctrl+Break", BrowserEvent::kCharacter, '\\', nullptr, kModCtrl, 0, 0},
        {"Alt with a character that has no Alt key", BrowserEvent::kCharacter, '#', nullptr, kModAlt, -1, -1},
        {"a row past the table", BrowserEvent::kNamedKey, 999, nullptr, 0, -1, -1},
        {"a negative row", BrowserEvent::kNamedKey, -5, nullptr, 0, -1, -1},
        {"no character", BrowserEvent::kCharacter, 0, nullptr, 0, -1, -1},
    };
    for (const Case& c : cases) {
        // A new platform for each case keeps the queue free of earlier keys, so Count speaks for
        // this one event.
        Platform p;
        // A name wins over A. The cases with rows 999 and -5 leave the name null so that these
        // numbers reach TakeBrowserEvent unchanged.
        const int a = c.Name != nullptr ? RowOf(c.Name) : c.A;
        TakeBrowserEvent(p, static_cast<std::int32_t>(c.Kind), a, 0, c.Mods);
        if (c.ScanCode < 0) {
            EXPECT_EQ(p.Keys.Count, 0) << c.What;
            continue;
        }
        // Stops the whole test, not just this case, since the queue entry read next would hold no
        // key from this event.
        ASSERT_EQ(p.Keys.Count, 1) << c.What;
        const KeyPress key = p.Keys.Queue[static_cast<std::size_t>(p.Keys.Head)];
        EXPECT_EQ(key.ScanCode, c.ScanCode) << c.What;
        EXPECT_EQ(key.CharCode, c.CharCode) << c.What;
    }
}

TEST(BrowserEvents, ClicksAreTextCellsInDriverUnits) {
    Platform p;
    p.Video.CellWidth = 8;  // as the program switches to
    // The picture's pixel (100, 40): column 13, row 3 of 8 x 16 cells, 8 driver units each.
    TakeBrowserEvent(p, static_cast<std::int32_t>(BrowserEvent::kMouse), 100, 40, 1);
    ASSERT_EQ(p.Mouse.PendingCount, 1);
    const MouseState& pressed = p.Mouse.Pending[static_cast<std::size_t>(p.Mouse.PendingHead)];
    // Driver units count from 0 and cells from 1: pixel 100 / 8 is 12, so X lies in 96 to 103, and
    // X / 8 + 1 gives 13. In the same way 40 / 16 is 2, which makes row 3.
    EXPECT_EQ(pressed.X / 8 + 1, 13);
    EXPECT_EQ(pressed.Y / 8 + 1, 3);
    EXPECT_EQ(pressed.Buttons, 1);
    // 9-dot cells: pixel 100 is in column 12.
    p.Video.CellWidth = 9;
    TakeBrowserEvent(p, static_cast<std::int32_t>(BrowserEvent::kMouse), 100, 40, 1);
    // Nothing has taken the first click out, so this one is the entry after the head. 100 / 9 is
    // 11, hence column 12; the division here stays by 8 because driver units do not change with
    // the width of the cell in pixels.
    EXPECT_EQ(p.Mouse.Pending[static_cast<std::size_t>(p.Mouse.PendingHead + 1)].X / 8 + 1, 12);
    // Far outside the picture is its edge.
    TakeBrowserEvent(p, static_cast<std::int32_t>(BrowserEvent::kMouse), 5000, -7, 0);
    const MouseState& released =
        p.Mouse.Pending[static_cast<std::size_t>((p.Mouse.PendingHead + 2) % kMouseQueueSize)];
    // X is held to the last unit of the last column and Y to 0, so a pointer outside the picture
    // still gives a cell on the screen.
    EXPECT_EQ(released.X, kScreenColumns * 8 - 1);
    EXPECT_EQ(released.Y, 0);
    EXPECT_EQ(released.Buttons, 0);
}

TEST(BrowserEvents, PlainMotionNeverCrowdsOutAPressOrRelease) {
    Platform p;
    TakeBrowserEvent(p, static_cast<std::int32_t>(BrowserEvent::kMouse), 10, 10, 1);
    // Nothing reads the queue here, so three times its size in motion events would fill it if each
    // were kept.
    for (int i = 0; i < 3 * kMouseQueueSize; ++i)
        TakeBrowserEvent(p, static_cast<std::int32_t>(BrowserEvent::kMouse), 10 + i, 10,
                         1 | kMouseMotionOnly);
    // Motion may take up only about half of the queue, which leaves room for presses and releases
    // that the program has not read yet.
    EXPECT_LE(p.Mouse.PendingCount, kMouseQueueSize / 2 + 1);
    TakeBrowserEvent(p, static_cast<std::int32_t>(BrowserEvent::kMouse), 10, 10, 0);
    // The newest entry lies Count - 1 places after the head, wrapped at the end of the ring. It
    // must be the release, which came without the motion flag and so may not be dropped.
    const MouseState& last = p.Mouse.Pending[static_cast<std::size_t>(
        (p.Mouse.PendingHead + p.Mouse.PendingCount - 1) % kMouseQueueSize)];
    EXPECT_EQ(last.Buttons, 0);
    EXPECT_EQ(p.Mouse.Pending[static_cast<std::size_t>(p.Mouse.PendingHead)].Buttons, 1);
}

}  // namespace
}  // namespace velmarik
