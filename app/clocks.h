// The two players' clocks: exactly one runs from the first move of a game on, the clock of the side to
// move, switched by every move played.
#pragma once

#include "app/program.h"

namespace velmarik {

ClockTime ClockNow(const Platform& p);
void ResetClocks(GameState& g);
void StopRunningClock(Program& program);
void SwitchClock(Program& program, int side);
// A side's clock as it reads now: the running one with the seconds since its start mark, which stays.
double ClockSecondsNow(const Program& program, int side);
// Both clocks with their totals, White first.
void ShowBothClocks(Program& program);

}  // namespace velmarik
