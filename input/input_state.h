// What the input remembers: whether a mouse was found, the last entry and its command code, the word
// list in use, and the square a first click has marked. One per program.
#pragma once

#include <string>

namespace velmarik {

inline constexpr int kNoSquare = -1;

struct InputState {
    bool MousePresent = false;     // set once by StartMouse when a driver answers
    std::string InputLine;         // at most 10 characters, upper case
    int MenuMode = 0;              // 0 main commands, 1 timing menu, 2 position editor
    int CommandCode = 0;           // of the last match; 0 = none
    int MarkedSquare = kNoSquare;  // rank * 8 + file
};

}  // namespace velmarik
