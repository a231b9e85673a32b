#include "search/stopwatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmarik {
namespace {

ClockTime At(int hour, int minute, int second) {
    return {static_cast<std::int16_t>(hour), static_cast<std::int16_t>(minute),
            static_cast<std::int16_t>(second)};
}

struct StopwatchCase {
    const char* Name;
    std::vector<ClockTime> Readings;  // the start, then every stop
    double Seconds;
};

// A game's clock is stopped and read now and then; across midnight, and across two, it keeps counting.
TEST(Stopwatch, CountsTheSecondsBetweenReadingsAcrossMidnight) {
    const StopwatchCase cases[] = {
        {"within an hour", {At(10, 15, 30), At(10, 17, 5)}, 95},
        {"across hours", {At(9, 59, 50), At(11, 0, 10)}, 3620},
        {"no time at all", {At(12, 0, 0), At(12, 0, 0)}, 0},
        {"across midnight", {At(23, 59, 50), At(0, 0, 10)}, 20},
        {"read again after midnight", {At(23, 59, 50), At(0, 0, 10), At(0, 1, 10)}, 80},
        {"within the same hour after midnight", {At(23, 30, 0), At(0, 10, 0), At(0, 50, 0)}, 4800},
        // Read every few hours for two days: two midnights.
        {"across two midnights",
         {At(22, 0, 0), At(2, 0, 0), At(10, 0, 0), At(18, 0, 0), At(23, 59, 59), At(0, 0, 1), At(3, 0, 0)},
         29 * 3600.0},
        {"the hour of the start again, a minute earlier",
         {At(10, 30, 0), At(20, 0, 0), At(10, 20, 0)},
         85800},
    };
    for (const StopwatchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClockRecord record;
        StartClock(record, c.Readings.front());
        double last = 0;
        for (std::size_t i = 1; i < c.Readings.size(); ++i) {
            StopClock(record, c.Readings[i]);
            EXPECT_GE(record.Seconds, last) << "reading " << i;
            last = record.Seconds;
        }
        EXPECT_EQ(record.Seconds, c.Seconds);
    }
}

}  // namespace
}  // namespace velmarik
