#include "search/stopwatch.h"

namespace velmarik {

void StartClock(ClockRecord& record, ClockTime now) {
    record.StartHour = now.Hour;
    record.StartMinute = now.Minute;
    record.StartSecond = now.Second;
}

void StopClock(ClockRecord& record, ClockTime now) {
    int hour = now.Hour;
    if (hour < record.StartHour) hour += 24;  // midnight has passed
    record.Seconds += (hour - record.StartHour) * 3600.0 + (now.Minute - record.StartMinute) * 60.0 +
                      (now.Second - record.StartSecond);
    record.StartHour = static_cast<std::int16_t>(hour);
    record.StartMinute = now.Minute;
    record.StartSecond = now.Second;
}

}  // namespace velmarik
