// What the display remembers between calls: the user's display switches, what each square shows, and
// the length of the prompt last shown. One per program.
#pragma once

#include <array>
#include <cstdint>

#include "rules/position.h"

namespace velmarik {

struct ShownSquare {
    PieceKind Kind = kNone;  // kNone: drawn empty
    velmarik::Colour Colour = kWhite;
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
