// The program's turn: think (a book move or a search), play, and ponder on the player's time.
#pragma once

#include "app/program.h"
#include "input/entry.h"

namespace velmarik {

inline constexpr std::int16_t kAutoPlayResignScore = -2432;  // 9.5 pawns behind: AutoPlay starts anew

// Runs think, play and ponder until the turn is over; returns the mode the main loop goes on in, or none
// when the program stops.
[[nodiscard]] NextMode ProgramTurn(Program& program);

}  // namespace velmarik
