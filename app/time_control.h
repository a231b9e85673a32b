// How the program times its own moves: the allowance for each move from the time control, and the
// dialog that chooses the control and its setting.
#pragma once

#include "app/game_state.h"
#include "input/entry.h"

namespace velmarik {

struct Program;

inline constexpr double kUnlimitedAllowance = 1000000.0;

// Seconds the search may spend on the next move: for Normal the game is cut into controls at moves 40,
// 60, 80, ... with 95 % of the nominal time planned to be used at each; for Turnier a sixtieth of what
// is left of the game; for Analyse no limit. Zero or negative once the budget is used up.
double MoveAllowanceFor(TimeControl control, double timeSetting, int plyCount, double usedSeconds);

// Before the program searches its own move: the prompt emptied, the search timed (Thinking, not
// Pondering) against the allowance for the side to move.
void AllocateTime(Program& program);

// The command "Zeit": the control chosen at " Stufe:  " and its number read.
[[nodiscard]] EntryResult TimeDialog(Program& program);

}  // namespace velmarik
