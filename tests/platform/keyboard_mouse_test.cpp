#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/platform.h"

namespace velmarik {
namespace {

// Counts how often the platform turns to it, and feeds one key per Idle when told to.
class CountingHost : public Host {
  public:
    int Pumps = 0, Idles = 0;
    void Pump(Platform&) override { ++Pumps; }
    void Idle(Platform& p, int maxMs) override {
        ++Idles;
        LastMaxMs = maxMs;
        if (KeyOnIdle) PushKey(p, 30, 'a');
    }
    bool KeyOnIdle = false;
    int LastMaxMs = 0;
};

TEST(Keyboard, KeyWaitingLooksWithoutConsuming) {
    Platform p;
    EXPECT_FALSE(KeyWaiting(p));
    PushKey(p, 18, 'e');
    EXPECT_TRUE(KeyWaiting(p));
    EXPECT_TRUE(KeyWaiting(p));
    EXPECT_EQ(ReadChar(p), 'e');
    EXPECT_FALSE(KeyWaiting(p));
}

TEST(Keyboard, ExtendedKeyReadsAsZeroThenScanCodeAndCountsAsWaiting) {
    Platform p;
    PushKey(p, 72, 0);  // cursor up
    PushKey(p, 30, 'a');
    EXPECT_EQ(ReadChar(p), 0);
    EXPECT_TRUE(KeyWaiting(p));
    EXPECT_TRUE(p.InputWaiting.load());
    EXPECT_EQ(ReadChar(p), 72);
    EXPECT_EQ(ReadChar(p), 'a');
    EXPECT_FALSE(KeyWaiting(p));
    EXPECT_FALSE(p.InputWaiting.load());
}

TEST(Keyboard, PollKeyboardPeeksAndReads) {
    struct Case {
        std::uint8_t Scan, Char;
        std::uint16_t Peek, Read;
    };
    const Case cases[] = {
        {18, 'e', 18 * 256 + 'e', 18 * 256 + 'e'},
        {49, 0, 49 * 256, 49 * 256},  // Alt+N
        {0, 0, 0xFFFF, 0},            // Ctrl+Break: waiting, yet never reads as "nothing waits"
    };
    for (const Case& c : cases) {
        Platform p;
        EXPECT_EQ(PollKeyboard(p, 1), 0);
        PushKey(p, c.Scan, c.Char);
        EXPECT_EQ(PollKeyboard(p, 1), c.Peek);
        EXPECT_EQ(PollKeyboard(p, 1), c.Peek);
        EXPECT_EQ(PollKeyboard(p, 0), c.Read);
        EXPECT_EQ(PollKeyboard(p, 1), 0);
    }
}

TEST(Keyboard, FullQueueDropsKeysInOrder) {
    Platform p;
    for (int i = 1; i <= kKeyQueueSize; ++i) EXPECT_TRUE(PushKey(p, 2, static_cast<std::uint8_t>(i)));
    EXPECT_FALSE(PushKey(p, 2, 200));
    for (int i = 1; i <= kKeyQueueSize; ++i) EXPECT_EQ(ReadChar(p), i);
    EXPECT_FALSE(KeyWaiting(p));
}

TEST(Keyboard, EmptyPollsServiceTheHostOnlyNowAndThen) {
    Platform p;
    CountingHost host;
    AttachHost(p, &host);
    for (int i = 0; i < 10 * kPollsPerService; ++i) KeyWaiting(p);
    EXPECT_EQ(host.Pumps, 10);
    EXPECT_EQ(host.Idles, 0);
    PushKey(p, 30, 'a');
    for (int i = 0; i < 10 * kPollsPerService; ++i) KeyWaiting(p);
    EXPECT_EQ(host.Pumps, 10);  // a waiting key needs no host
}

TEST(Keyboard, ReadCharWaitsThroughTheHostsIdle) {
    Platform p;
    CountingHost host;
    host.KeyOnIdle = true;
    AttachHost(p, &host);
    EXPECT_EQ(ReadChar(p), 'a');
    EXPECT_EQ(host.Idles, 1);
    EXPECT_LE(host.LastMaxMs, 20);
}

TEST(Keyboard, WithoutAHostAWaitEndsWithCtrlC) {
    Platform p;
    EXPECT_EQ(ReadChar(p), 3);
}

TEST(Mouse, PositionsInEighthsOfACellAndButtons) {
    Platform p;
    ASSERT_TRUE(ResetMouse(p));
    MovePointerTo(p, 80, 25);  // the driver keeps the pointer in the last cell
    int column = 0, row = 0;
    EXPECT_FALSE(LeftButtonAt(p, column, row));
    PushMouseState(p, p.Mouse.State.X, p.Mouse.State.Y, 1);
    ServiceHost(p);
    ASSERT_TRUE(LeftButtonAt(p, column, row));
    EXPECT_EQ(column, 80);
    EXPECT_EQ(row, 25);
    PushMouseState(p, 8 * 4 + 7, 8 * 2, 2);  // right button only, in cell (5, 3)
    ServiceHost(p);
    EXPECT_TRUE(AnyButtonDown(p));
    EXPECT_FALSE(LeftButtonAt(p, column, row));
    EXPECT_TRUE(p.InputWaiting.load());
}

TEST(Mouse, AFullQueueKeepsTheNewestState) {
    Platform p;
    // Clicks while nobody looks at the buttons, faster than the held changes drain, the last one a press;
    // then its release.
    for (int i = 0; i < kMouseQueueSize; ++i) PushMouseState(p, 40, 40, i % 2);
    PushMouseState(p, 40, 40, 0);
    for (int i = 0; i < kMouseQueueSize * (kMouseHoldServices + 2); ++i) ServiceHost(p);
    EXPECT_EQ(p.Mouse.PendingCount, 0);
    EXPECT_FALSE(AnyButtonDown(p));
}

TEST(Mouse, ReportedChangesArriveOneAtATime) {
    Platform p;
    PushMouseState(p, 40, 40, 1);
    PushMouseState(p, 40, 40, 0);
    int column = 0, row = 0;
    ServiceHost(p);
    EXPECT_TRUE(LeftButtonAt(p, column, row));
    ServiceHost(p);
    EXPECT_FALSE(LeftButtonAt(p, column, row));
}

TEST(Mouse, AButtonChangeWaitsForALookButNotForever) {
    Platform p;
    PushMouseState(p, 40, 40, 1);
    PushMouseState(p, 48, 40, 1);  // moved with the button down: no change of the buttons
    PushMouseState(p, 48, 40, 0);
    int column = 0, row = 0;
    for (int i = 0; i < 3; ++i) ServiceHost(p);  // nobody looked at the press: the release waits
    ASSERT_TRUE(LeftButtonAt(p, column, row));
    EXPECT_EQ(column, 7);
    ServiceHost(p);
    EXPECT_FALSE(AnyButtonDown(p));

    // A click nobody asks about is let go after a while instead of being kept for a later look.
    PushMouseState(p, 40, 40, 1);
    PushMouseState(p, 40, 40, 0);
    for (int i = 0; i < kMouseHoldServices + 2; ++i) ServiceHost(p);
    EXPECT_EQ(p.Mouse.PendingCount, 0);
    EXPECT_FALSE(LeftButtonAt(p, column, row));
}

TEST(Mouse, PointerLevelCountsHidesAndShows) {
    Platform p;
    ResetMouse(p);
    EXPECT_FALSE(PointerVisible(p));
    ShowMousePointer(p);
    EXPECT_TRUE(PointerVisible(p));
    ShowMousePointer(p);  // never above shown
    HideMousePointer(p);
    EXPECT_FALSE(PointerVisible(p));
    HideMousePointer(p);
    ShowMousePointer(p);
    EXPECT_FALSE(PointerVisible(p));
    ShowMousePointer(p);
    EXPECT_TRUE(PointerVisible(p));
}

TEST(Mouse, AbsentDriverAnswersNothing) {
    Platform p;
    p.Mouse.Installed = false;
    EXPECT_FALSE(ResetMouse(p));
    PushMouseState(p, 0, 0, 7);
    ServiceHost(p);
    ShowMousePointer(p);
    int column = 0, row = 0;
    EXPECT_FALSE(AnyButtonDown(p));
    EXPECT_FALSE(LeftButtonAt(p, column, row));
    EXPECT_FALSE(PointerVisible(p));
    EXPECT_FALSE(p.InputWaiting.load());
}

}  // namespace
}  // namespace velmarik
