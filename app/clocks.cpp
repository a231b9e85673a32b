/*
 * Turns the platform's clock readings into start and stop marks for the clock records in
 * GameState. ClockRunning and Search.ClockSide together name the running record, so the old clock
 * has to be stopped before the side changes, as SwitchClock does.
 */
#include "app/clocks.h"

#include "display/info.h"

namespace velmarik {

ClockTime ClockNow(const Platform& p) {
    ClockReading r = ReadClock(p);
    return ClockTime{static_cast<std::int16_t>(r.Hour), static_cast<std::int16_t>(r.Minute),
                     static_cast<std::int16_t>(r.Second)};
}

void ResetClocks(GameState& g) {
    g.Clocks = {};
    g.ClockRunning = false;
}

void StopRunningClock(Platform& p, const DisplayState& d, GameState& g) {
    if (g.ClockRunning) {
        ClockRecord& running = g.Clocks[g.Search.ClockSide];
        StopClock(running, ClockNow(p));
        ShowClock(p, d, g.Search.ClockSide, running.Seconds);
    }
    g.ClockRunning = false;
}

void SwitchClock(Platform& p, const DisplayState& d, GameState& g, Colour side) {
    StopRunningClock(p, d, g);
    g.Search.ClockSide = side;
    g.ClockRunning = true;
    StartClock(g.Clocks[g.Search.ClockSide], ClockNow(p));
}

double ClockSecondsNow(const Platform& p, const GameState& g, Colour side) {
    // Stopping this copy adds the time up to now, while the stored record goes on running
    // undisturbed.
    ClockRecord clock = g.Clocks[side];
    if (g.ClockRunning && g.Search.ClockSide == side) StopClock(clock, ClockNow(p));
    return clock.Seconds;
}

void ShowBothClocks(Platform& p, const DisplayState& d, const GameState& g) {
    for (const Colour side : {kWhite, kBlack}) ShowClock(p, d, side, g.Clocks[side].Seconds);
}

}  // namespace velmarik
