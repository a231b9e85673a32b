/*
 * Runs a platform from a script instead of a user. Chained calls queue keys, clicks and clock
 * steps, and the host hands them over when the program waits, or while it polls if they are marked
 * for that. The clock moves by scripted steps and by the milliseconds set per idle or pump, so
 * times can be compared exactly.
 */
#include "hosts/headless.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace velmarik {
namespace {

struct Rig {
    Rig() { AttachHost(p, &host); }
    Platform p;
    HeadlessHost host;
};

TEST(HeadlessHost, DeliversOneInputStepEachTimeTheProgramWaits) {
    Rig r;
    r.host.Keys("ab").Alt('n').CtrlBreak().Enter();
    WaitForInput(r.p);
    EXPECT_EQ(r.p.Keys.Count, 1);
    EXPECT_EQ(ReadChar(r.p), 'a');
    EXPECT_EQ(ReadChar(r.p), 'b');
    EXPECT_EQ(PollKeyboard(r.p, 0), 49 * 256);
    EXPECT_EQ(PollKeyboard(r.p, 0), 0);
    EXPECT_EQ(PollKeyboard(r.p, 0), keys::kEnter * 256 + 13);
    EXPECT_TRUE(r.host.Exhausted());
    // One idle per step: the first wait brings 'a', whose read then needs none, and the other four
    // reads take one each.
    EXPECT_EQ(r.host.IdleCalls(), 5);
}

TEST(HeadlessHost, KeysCarryTheirScanCodes) {
    Rig r;
    r.host.Keys("eZ-\b");
    EXPECT_EQ(PollKeyboard(r.p, 0), 18 * 256 + 'e');
    EXPECT_EQ(PollKeyboard(r.p, 0), 21 * 256 + 'Z');
    EXPECT_EQ(PollKeyboard(r.p, 0), 53 * 256 + '-');
    EXPECT_EQ(PollKeyboard(r.p, 0), 14 * 256 + 8);
}

TEST(HeadlessHost, ClockStepsComeBeforeTheNextInput) {
    Rig r;
    SetTimeOfDay(r.p, 23, 59, 0);
    r.host.ClockStep(30000).ClockStep(45000).Keys("x");
    EXPECT_EQ(ReadChar(r.p), 'x');
    ClockReading t = ReadClock(r.p);
    EXPECT_EQ(t.Hour, 0);
    EXPECT_EQ(t.Minute, 0);
    // 23:59:00 plus 30 s and 45 s passes midnight to 00:00:15.
    EXPECT_EQ(t.Second, 15);
}

TEST(HeadlessHost, ClicksPressAndReleaseInTheirCell) {
    Rig r;
    r.host.Click(24, 16);
    WaitForInput(r.p);
    int column = 0, row = 0;
    ASSERT_TRUE(LeftButtonAt(r.p, column, row));
    EXPECT_EQ(column, 24);
    EXPECT_EQ(row, 16);
    // A click is two steps, so the release needs a second wait.
    WaitForInput(r.p);
    EXPECT_FALSE(AnyButtonDown(r.p));
}

TEST(HeadlessHost, BusyStepsArriveWhileTheProgramPolls) {
    Rig r;
    r.host.MsPerPump = 10;
    r.host.Keys("a").WhileBusy().Keys("b");
    int polls = 0;
    while (!KeyWaiting(r.p) && polls < 1000) ++polls;
    // The loop counts only polls that found nothing, so the one that services the host and finds
    // 'a' is left out.
    EXPECT_EQ(polls, kPollsPerService - 1);
    EXPECT_EQ(ReadChar(r.p), 'a');
    EXPECT_EQ(TimeOfDayMs(r.p), 10);
    for (int i = 0; i < 10 * kPollsPerService; ++i) EXPECT_FALSE(KeyWaiting(r.p));  // "b" waits for Idle
    EXPECT_EQ(ReadChar(r.p), 'b');
}

TEST(HeadlessHost, AUsedUpScriptEndsEveryWaitWithCtrlC) {
    Rig r;
    r.host.Keys("q");
    EXPECT_EQ(ReadChar(r.p), 'q');
    EXPECT_EQ(ReadChar(r.p), 3);
    EXPECT_EQ(ReadChar(r.p), 3);
    EXPECT_EQ(r.host.IdlesAfterEnd(), 2);
}

TEST(HeadlessHost, TonesAndWaitsRunOnTheScriptedClock) {
    Rig r;
    r.host.MsPerIdle = 20;
    StartTone(r.p, 60);
    Wait(r.p, 200);
    StopTone(r.p);
    ASSERT_EQ(r.host.Tones().size(), 1u);
    EXPECT_EQ(r.host.Tones()[0].Hertz, 60);
    EXPECT_EQ(r.host.Tones()[0].StopMs - r.host.Tones()[0].StartMs, 200);
    r.host.Keys("x");
    ReadChar(r.p);
    // Ten idles of 20 ms made up the wait of 200 ms, and reading 'x' takes one more.
    EXPECT_EQ(TimeOfDayMs(r.p), 220);
}

}  // namespace
}  // namespace velmarik
