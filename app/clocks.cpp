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

void StopRunningClock(Program& program) {
    GameState& g = program.Game;
    if (g.ClockRunning) {
        ClockRecord& running = g.Clocks[g.Search.ClockSide];
        StopClock(running, ClockNow(program.Machine));
        ShowClock(program.Machine, program.Display, g.Search.ClockSide, running.Seconds);
    }
    g.ClockRunning = false;
}

void SwitchClock(Program& program, int side) {
    StopRunningClock(program);
    GameState& g = program.Game;
    g.Search.ClockSide = ToColour(side);
    g.ClockRunning = true;
    StartClock(g.Clocks[g.Search.ClockSide], ClockNow(program.Machine));
}

double ClockSecondsNow(const Program& program, int side) {
    const GameState& g = program.Game;
    ClockRecord clock = g.Clocks[static_cast<std::size_t>(side & 1)];
    if (g.ClockRunning && g.Search.ClockSide == side) StopClock(clock, ClockNow(program.Machine));
    return clock.Seconds;
}

void ShowBothClocks(Program& program) {
    for (int side : {kWhite, kBlack})
        ShowClock(program.Machine, program.Display, side,
                  program.Game.Clocks[static_cast<std::size_t>(side)].Seconds);
}

}  // namespace velmarik
