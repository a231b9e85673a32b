/*
 * Checks how MoveAllowanceFor turns a time control, its setting, the ply count and the seconds
 * used into seconds for the next move. One table of independent rows runs through a single loop.
 * An overspent budget comes back negative rather than clamped to zero, so callers must cope with
 * that.
 */
#include "app/time_control.h"

#include <gtest/gtest.h>

namespace velmarik {
namespace {

struct AllowanceCase {
    const char* Name;
    TimeControl Control;
    // Seconds per move under kNormal, minutes for the whole game under kTurnier.
    double Setting;
    int PlyCount;
    double Used;
    double Want;
};

TEST(MoveAllowance, FollowsTheControlsOfTheGame) {
    // With setting 10 the budget is 9.5 s a move: at ply 50, 25 moves are complete, so (40 * 9.5 -
    // 200) / 15 = 12. From ply 80 the target becomes 60 moves, and from ply 120 it is 80.
    const AllowanceCase cases[] = {
        {"per move, first move", TimeControl::kNormal, 10, 0, 0, 9.5},
        {"per move, move 25 with 200 s used", TimeControl::kNormal, 10, 50, 200, 12},
        {"per move, Black's half of move 25 counts the same", TimeControl::kNormal, 10, 51, 200, 12},
        {"per move, move 20 still plans for 40", TimeControl::kNormal, 10, 38, 100, (380 - 100) / 21.0},
        {"per move, the last move before 40 gets the rest", TimeControl::kNormal, 10, 78, 300, 80},
        {"per move, move 40 plans for 60", TimeControl::kNormal, 10, 80, 400, (570 - 400) / 20.0},
        {"per move, the last move before 60", TimeControl::kNormal, 10, 119, 560, 10},
        {"per move, move 60 plans for 80", TimeControl::kNormal, 10, 120, 560, (760 - 560) / 20.0},
        {"per move, budget overspent", TimeControl::kNormal, 10, 20, 500, (380 - 500) / 30.0},
        {"per move, no time set yet", TimeControl::kNormal, 0, 0, 0, 0},
        {"per move, no time set, clock run", TimeControl::kNormal, 0, 10, 12, -12 / 35.0},
        {"whole game, clock 0", TimeControl::kTurnier, 60, 0, 0, 60},
        {"whole game, half used", TimeControl::kTurnier, 60, 90, 1800, 30},
        {"whole game, used up", TimeControl::kTurnier, 60, 90, 3600, 0},
        {"whole game, overspent", TimeControl::kTurnier, 60, 90, 3660, -1},
        {"analysis", TimeControl::kAnalyse, 10, 30, 5000, 1000000},
        {"any other control", static_cast<TimeControl>(7), 10, 30, 5000, 1000000},
    };
    for (const AllowanceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_DOUBLE_EQ(MoveAllowanceFor(c.Control, c.Setting, c.PlyCount, c.Used), c.Want);
    }
}

}  // namespace
}  // namespace velmarik
