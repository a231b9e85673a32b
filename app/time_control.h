// How the program times its own moves: the allowance for each move from the time control, and the
// dialog that chooses the control and its setting.
#pragma once

namespace velmarik {

inline constexpr double kUnlimitedAllowance = 1000000.0;

// Seconds the search may spend on the next move. timeControl 0 is seconds per move (the game cut into
// controls at moves 40, 60, 80, ... with 95 % of the nominal time planned for each), 1 minutes for the
// whole game (a sixtieth of what is left), anything else no limit. Zero or negative once the budget is
// used up.
double MoveAllowanceFor(int timeControl, double timeSetting, int plyCount, double usedSeconds);

}  // namespace velmarik
