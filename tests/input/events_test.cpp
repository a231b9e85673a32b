/*
 * Checks how GetEvent turns keyboard input and mouse button states into single key and click
 * events. Input comes from the scripted host or is pushed directly into the platform, and GetEvent
 * waits through the host until an event is complete. A click is complete only when the left button
 * is released, so several tests fix the order of press, release and keys.
 */
#include "input_fixture.h"

namespace velmarik {
namespace {

// Inheriting the rig lets the tests use p, host and in directly, with a new set for each test.
class EventsTest : public ::testing::Test, public InputRig {};

TEST_F(EventsTest, StartMouseShowsThePointerInTheLastCell) {
    EXPECT_TRUE(in.MousePresent);
    EXPECT_TRUE(PointerVisible(p));
    EXPECT_EQ(p.Mouse.ScreenMask, 0);
    EXPECT_EQ(p.Mouse.PointerMask, 0);
    // Pixels to cells: X from 632 to 639 gives column 80.
    EXPECT_EQ(p.Mouse.State.X / 8 + 1, 80);
    EXPECT_EQ(p.Mouse.State.Y / 8 + 1, 25);
}

TEST_F(EventsTest, KeysComeWithScanCodeAndCharacter) {
    struct Case {
        std::uint8_t Scan, Char;
    };
    // The pair 0, 0 is Ctrl+Break and must arrive as a key, not be taken for an empty buffer.
    const Case cases[] = {{18, 'e'}, {49, 0}, {0, 0}, {keys::kUp, 0}, {keys::kEnter, 13}};
    for (const Case& c : cases) host.Key(c.Scan, c.Char);
    for (const Case& c : cases) {
        InputEvent e;
        GetEvent(p, in, e);
        EXPECT_EQ(e.Kind, kKeyEvent);
        EXPECT_EQ(e.ScanCode, c.Scan);
        EXPECT_EQ(e.CharCode, c.Char);
    }
}

TEST_F(EventsTest, AClickIsDeliveredOnReleaseWhereTheButtonWasLastDown) {
    // Pressed at (10, 5) and let go at (30, 12): the event carries the second place.
    host.Drag(10, 5, 30, 12);
    InputEvent e;
    GetEvent(p, in, e);
    EXPECT_EQ(e.Kind, kClickEvent);
    EXPECT_EQ(e.Column, 30);
    EXPECT_EQ(e.Row, 12);
    EXPECT_FALSE(AnyButtonDown(p));
}

// A terminal reports press and release in one read. Whichever of the keyboard polls services the
// host next, the press must be seen before the release replaces it.
TEST(EventsPressAndReleaseTogether, AreAClickAtEveryPointOfThePollCycle) {
    for (int countdown = 1; countdown <= kPollsPerService; ++countdown) {
        SCOPED_TRACE(countdown);
        InputRig rig;
        // Starts the poll cycle at each possible point in turn, so the host is serviced at a
        // different poll each time.
        rig.p.Keys.PollCountdown = countdown;
        PushMouseState(rig.p, 8 * 22, 8 * 14, 1);
        PushMouseState(rig.p, 8 * 22, 8 * 14, 0);
        InputEvent e;
        GetEvent(rig.p, rig.in, e);
        EXPECT_EQ(e.Kind, kClickEvent);
        EXPECT_EQ(e.Column, 23);
        EXPECT_EQ(e.Row, 15);
    }
}

TEST_F(EventsTest, AKeyTypedWhileTheButtonIsHeldFollowsTheClick) {
    // The key is typed before the release, yet it must be neither lost nor delivered ahead of the
    // click.
    host.Press(10, 5).Keys("x").Release();
    InputEvent e;
    GetEvent(p, in, e);
    EXPECT_EQ(e.Kind, kClickEvent);
    EXPECT_EQ(e.Column, 10);
    GetEvent(p, in, e);
    EXPECT_EQ(e.Kind, kKeyEvent);
    EXPECT_EQ(e.CharCode, 'x');
}

TEST_F(EventsTest, OtherButtonsGiveNoEvents) {
    PushMouseState(p, 80, 40, 2);  // right button down and up
    PushMouseState(p, 80, 40, 0);
    PushMouseState(p, 80, 40, 4);  // middle
    PushMouseState(p, 80, 40, 0);
    InputEvent e;
    GetEvent(p, in, e);  // the script is empty: the host's closing Ctrl+C is the first event
    EXPECT_EQ(e.Kind, kKeyEvent);
    EXPECT_EQ(e.CharCode, 3);
    EXPECT_GE(host.IdleCalls(), 4);
}

TEST(EventsNoMouse, WithoutADriverOnlyTheKeyboardCounts) {
    Platform p;
    HeadlessHost host;
    AttachHost(p, &host);
    // Cleared before StartMouse, which sets MousePresent from it. InputRig would already have
    // started the mouse in its constructor.
    p.Mouse.Installed = false;
    InputState in;
    StartMouse(p, in);
    EXPECT_FALSE(in.MousePresent);
    // The click is queued first, so the key is reached only if the click is passed over.
    host.Click(10, 5).Keys("a");
    InputEvent e;
    GetEvent(p, in, e);
    EXPECT_EQ(e.Kind, kKeyEvent);
    EXPECT_EQ(e.CharCode, 'a');
}

TEST_F(EventsTest, WaitingGoesThroughTheHostNotAroundInCircles) {
    host.ClockStep(5000).Keys("a");
    InputEvent e;
    GetEvent(p, in, e);
    // One wait covers both the clock step and the key.
    EXPECT_EQ(host.IdleCalls(), 1);
    EXPECT_EQ(TimeOfDayMs(p), 5000);
}

}  // namespace
}  // namespace velmarik
