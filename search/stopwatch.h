// A stopwatch in whole seconds of the time of day: the search's own and, for the game, the two clocks.
// The time is handed in, so that whoever owns the real clock (the platform, a test) decides what it reads.
#pragma once

#include <cstdint>

namespace velmarik {

struct ClockTime {
    std::int16_t Hour = 0;  // 0..23
    std::int16_t Minute = 0;
    std::int16_t Second = 0;
};

struct ClockRecord {
    // The start mark, a time of day.
    std::int16_t StartHour = 0;
    std::int16_t StartMinute = 0;
    std::int16_t StartSecond = 0;
    double Seconds = 0.0;  // accumulated seconds, brought up to date by StopClock
};

void StartClock(ClockRecord& record, ClockTime now);
// Adds the seconds since the start mark and moves the mark to now. The time between the two is taken
// modulo one day, so midnight between them counts as any other second.
void StopClock(ClockRecord& record, ClockTime now);

}  // namespace velmarik
