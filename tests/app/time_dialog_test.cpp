/*
 * Drives TimeDialog with scripted keys and checks the control, setting, clocks, bells and screen
 * text it leaves, then checks how AllocateTime prepares the search. Each case builds its own
 * AppRig, fills in the state and queues the keys before the dialog runs. A script that runs out in
 * mid-dialog ends it with kStopProgram, its prompt still on screen.
 */
#include <gtest/gtest.h>

#include "app/time_control.h"
#include "app_fixture.h"

namespace velmarik {
namespace {

struct DialogCase {
    const char* Name;
    TimeControl Control;  // before
    double Setting;
    int PlyCount;
    const char* Keys;
    TimeControl WantControl;
    double WantSetting;
    double WantClocks;  // both; -1: left as they were (17 and 23)
    int WantBells;
};

TEST(TimeDialog, SetsTheControlItsSettingAndTheClocks) {
    // Under kNormal the clocks restart at completed moves times the setting: 40 or 41 plies are 20
    // moves, so 20 * 30 = 600. With the number left empty the old setting of 60 counts, 20 * 60 =
    // 1200. The t rows set both clocks to 0.
    const DialogCase cases[] = {
        {"seconds per move after 20 moves", TimeControl::kNormal, 0, 40, "n\r30\r", TimeControl::kNormal, 30,
         600, 0},
        {"seconds per move, odd ply", TimeControl::kTurnier, 60, 41, "no\r30\r", TimeControl::kNormal, 30,
         600, 0},
        {"empty number keeps the control, clocks set all the same", TimeControl::kTurnier, 60, 40, "n\r\r",
         TimeControl::kTurnier, 60, 1200, 0},
        {"minutes per game", TimeControl::kNormal, 10, 40, "t\r90\r", TimeControl::kTurnier, 90, 0, 0},
        {"minutes per game, six digits", TimeControl::kNormal, 10, 40, "t\r99999\r", TimeControl::kTurnier,
         99999, 0, 0},
        {"minutes per game left empty", TimeControl::kNormal, 10, 40, "t\r\r", TimeControl::kNormal, 10, 0,
         0},
        {"a refused number is typed again", TimeControl::kNormal, 10, 0, "n\r0\r-5\r20\r",
         TimeControl::kNormal, 20, 0, 2},
        {"analysis keeps the setting and the clocks", TimeControl::kNormal, 10, 40, "a\r",
         TimeControl::kAnalyse, 10, -1, 0},
        {"q leaves all", TimeControl::kTurnier, 60, 40, "q\r", TimeControl::kTurnier, 60, -1, 0},
        {"no word leaves all", TimeControl::kTurnier, 60, 40, "x\r", TimeControl::kTurnier, 60, -1, 0},
        {"an empty line leaves all", TimeControl::kTurnier, 60, 40, "\r", TimeControl::kTurnier, 60, -1, 0},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.Name);
        AppRig r;
        GameState& g = r.prog.Game;
        g.Control = c.Control;
        g.TimeSetting = c.Setting;
        g.SearchLevel = 5;
        // The two values differ, and no row expects either as a new clock time, so an untouched
        // clock can be told from a set or swapped one.
        g.Clocks[0].Seconds = 17;
        g.Clocks[1].Seconds = 23;
        r.prog.Pos.PlyCount = static_cast<std::int16_t>(c.PlyCount);
        r.host.Keys(c.Keys);
        ASSERT_EQ(TimeDialog(r.prog), EntryResult::kEntered);
        // A leftover key would mean the dialog returned before reading its whole script.
        EXPECT_TRUE(r.host.Exhausted());
        EXPECT_EQ(g.Control, c.WantControl);
        EXPECT_DOUBLE_EQ(g.TimeSetting, c.WantSetting);
        EXPECT_DOUBLE_EQ(g.Clocks[0].Seconds, c.WantClocks < 0 ? 17 : c.WantClocks);
        EXPECT_DOUBLE_EQ(g.Clocks[1].Seconds, c.WantClocks < 0 ? 23 : c.WantClocks);
        EXPECT_EQ(g.SearchLevel, c.WantControl == TimeControl::kAnalyse ? 30 : 5);
        EXPECT_EQ(r.Bells(), c.WantBells);
        EXPECT_EQ(r.Text(1, 1, 79), std::string(kMainCommands));
        if (c.Keys[0] == 'n' || c.Keys[0] == 't') {
            EXPECT_EQ(r.Text(17, 50, 70), std::string(21, ' '));  // no digit left behind the next prompt
        }
    }
}

TEST(TimeDialog, ShowsTheTimingBarAndThePromptsWhileItAsks) {
    // The script ends at each step, so the Ctrl+C that follows shows the screen as the user sees it.
    {
        AppRig r;
        EXPECT_EQ(TimeDialog(r.prog), EntryResult::kStopProgram);
        EXPECT_EQ(r.Text(1, 1, 79), std::string(kTimingCommands));
        EXPECT_EQ(r.Text(17, 50, 58), " Stufe:  ");
    }
    {
        AppRig r;
        r.prog.Game.TimeSetting = 10;
        r.host.Keys("n\r12");
        EXPECT_EQ(TimeDialog(r.prog), EntryResult::kStopProgram);
        EXPECT_EQ(r.Text(17, 50, 66), " Zugzeit(Sek): 12");
        // The typed 12 was not confirmed with Enter, so the setting is still 10.
        EXPECT_EQ(r.prog.Game.TimeSetting, 10);
    }
    {
        AppRig r;
        r.host.Keys("t\r1234567");
        EXPECT_EQ(TimeDialog(r.prog), EntryResult::kStopProgram);
        // Seven digits were typed, but the field shows only the first six.
        EXPECT_EQ(r.Text(17, 50, 71), " Gesamtzeit :  123456 ");
    }
}

TEST(AllocateTime, TimesTheSearchFromTheClockOfTheSideToMove) {
    AppRig r;
    GameState& g = r.prog.Game;
    g.TimeSetting = 10;
    g.Search.Pondering = true;
    // Reading White's clock by mistake would give (380 - 999) / 15, a negative allowance, instead
    // of (380 - 200) / 15 = 12.
    g.Clocks[0].Seconds = 999;
    g.Clocks[1].Seconds = 200;
    r.prog.Pos.PlyCount = 51;
    r.prog.Pos.GameSide = kBlack;
    ShowPrompt(r.p, r.prog.Display, " Zug:  ");
    AllocateTime(r.prog);
    EXPECT_TRUE(g.Search.Thinking);
    EXPECT_FALSE(g.Search.Pondering);
    EXPECT_DOUBLE_EQ(g.Search.MoveAllowance, 12);
    EXPECT_EQ(r.prog.Display.PromptLength, 0);

    g.Control = TimeControl::kTurnier;
    g.TimeSetting = 60;
    r.prog.Pos.GameSide = kWhite;
    // The 3600 s game has 1800 s left, and 1800 / 60 = 30. Black's clock still holds 200 s, so
    // using the wrong side would show here too.
    g.Clocks[0].Seconds = 1800;
    AllocateTime(r.prog);
    EXPECT_DOUBLE_EQ(g.Search.MoveAllowance, 30);
}

}  // namespace
}  // namespace velmarik
