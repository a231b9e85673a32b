// The two players' clocks: exactly one runs from the first move of a game on, the clock of the side to
// move, switched by every move played.
#pragma once

#include "app/game_state.h"
#include "display/display_state.h"
#include "platform/platform.h"

namespace velmarik {

ClockTime ClockNow(const Platform& p);
void ResetClocks(GameState& g);
void StopRunningClock(Platform& p, const DisplayState& d, GameState& g);
void SwitchClock(Platform& p, const DisplayState& d, GameState& g, Colour side);
// A side's clock as it reads now: the running one with the seconds since its start mark, which stays.
double ClockSecondsNow(const Platform& p, const GameState& g, Colour side);
// Both clocks with their totals, White first.
void ShowBothClocks(Platform& p, const DisplayState& d, const GameState& g);

}  // namespace velmarik
