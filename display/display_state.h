// What the display remembers between calls: the user's display switches, what each square shows, and
// the length of the prompt last shown. One per program.
#pragma once

#include <array>
#include <cstdint>

namespace velmarik {

struct ShownSquare {
    std::int8_t Kind = 0;  // 0: drawn empty
    std::int8_t Colour = 0;
};

struct DisplayState {
    bool InfoOff = false;
    bool SoundOff = false;
    bool Selective = false;
    bool PrinterOn = false;
    bool BoardFlipped = false;
    std::array<ShownSquare, 120> ShownBoard{};
    int PromptLength = 0;
};

}  // namespace velmarik
