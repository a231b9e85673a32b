/*
 * Asks the keyboard, then the left button, and waits when neither has anything. The button is
 * asked only once StartMouse has set MousePresent.
 */
#include "input/events.h"

namespace velmarik {

void StartMouse(Platform& p, InputState& in) {
    if (!ResetMouse(p)) return;
    SetPointerShape(p, 0, 0, 0);  // the cell under the pointer becomes character 0, black on black
    in.MousePresent = true;
    MovePointerTo(p, 80, 25);
    ShowMousePointer(p);
}

void GetEvent(Platform& p, const InputState& in, InputEvent& event) {
    for (;;) {
        if (PollKeyboard(p, 1) != 0) {
            std::uint16_t key = PollKeyboard(p, 0);
            event = InputEvent{};
            event.Kind = kKeyEvent;
            // The high byte is the scan code and the low byte the character: Enter arrives as
            // 7181, which gives 28 and 13.
            event.ScanCode = static_cast<std::int16_t>(key / 256);
            event.CharCode = static_cast<std::int16_t>(key % 256);
            return;
        }
        int column = 0, row = 0;
        if (in.MousePresent && LeftButtonAt(p, column, row)) {
            event = InputEvent{};
            event.Kind = kClickEvent;
            // The cell is stored before each wait, because the call that finds the button released
            // only ends the loop.
            do {
                event.Column = static_cast<std::int16_t>(column);
                event.Row = static_cast<std::int16_t>(row);
                WaitForInput(p);
            } while (LeftButtonAt(p, column, row));
            return;
        }
        WaitForInput(p);
    }
}

}  // namespace velmarik
