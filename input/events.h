// The input as a stream of events: key presses from the keyboard and left-button clicks of the mouse,
// one at a time, the keyboard asked first.
#pragma once

#include <cstdint>

#include "input/input_state.h"
#include "platform/platform.h"

namespace velmarik {

inline constexpr std::int16_t kKeyEvent = 1;
inline constexpr std::int16_t kClickEvent = 16;

struct InputEvent {
    std::int16_t Kind = 0;
    std::int16_t ScanCode = 0;  // key events
    std::int16_t CharCode = 0;  // key events: 0 for keys without a character
    std::int16_t Column = 0;    // click events: the text cell, from 1
    std::int16_t Row = 0;
};

void StartMouse(Platform& p, InputState& in);
// Waits (without spinning) for the next event. A click is delivered when the button is released, at
// the last cell where it was seen down; keys typed meanwhile follow it.
void GetEvent(Platform& p, const InputState& in, InputEvent& event);

}  // namespace velmarik
