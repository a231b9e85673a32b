#include "search/stopwatch.h"

namespace velmarik {

namespace {

constexpr int kDaySeconds = 24 * 60 * 60;

int SecondOfDay(int hour, int minute, int second) {
    return (hour * 60 + minute) * 60 + second;
}

}  // namespace

void StartClock(ClockRecord& record, ClockTime now) {
    record.StartHour = now.Hour;
    record.StartMinute = now.Minute;
    record.StartSecond = now.Second;
}

void StopClock(ClockRecord& record, ClockTime now) {
    // Counted modulo one day: a clock that runs past midnight, once or every night, never goes back.
    // Between two readings there is always less than a day (the clocks are read every second or so).
    const int elapsed = SecondOfDay(now.Hour, now.Minute, now.Second) -
                        SecondOfDay(record.StartHour, record.StartMinute, record.StartSecond);
    record.Seconds += (elapsed % kDaySeconds + kDaySeconds) % kDaySeconds;
    StartClock(record, now);
}

}  // namespace velmarik
