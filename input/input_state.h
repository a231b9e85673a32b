// What the input remembers: whether a mouse was found, the last entry and its command code, the word
// list in use, and the square a first click has marked. One per program.
#pragma once

#include <cstdint>
#include <string>

#include "rules/position.h"

namespace velmarik {

inline constexpr Square kNoSquare = ToSquare(0x88);  // off the board: no square is marked

enum class Menu : std::uint8_t;
enum class Command : std::uint8_t;

struct InputState {
    bool MousePresent = false;  // set once by StartMouse when a driver answers
    std::string InputLine;      // at most 10 characters, upper case
    Menu MenuMode{};            // the word list of the prompt: main commands, timing menu, editor
    Command CommandCode{};      // of the last match; kNone when none
    // What the game made of InputLine, for the main loop and the search: Command::kMove for a legal move
    // (in GameState's PlayerMove), Command::kSpiel for AutoPlay's turn of the program; kNone for the line
    // as typed. Every new entry starts it at kNone.
    Command Entered{};
    Square MarkedSquare = kNoSquare;
};

}  // namespace velmarik
