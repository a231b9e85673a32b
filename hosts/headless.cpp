/*
 * Feeds a scripted run of keys, mouse states and clock steps to a program in place of a real
 * keyboard, mouse and screen. The script calls append to one queue and return the host, so they
 * chain; Pump and Idle take steps off its front. A waiting program gets its next input through
 * Idle, while a polling one gets from Pump just the steps marked WhileBusy. Once the queue is used
 * up, both end the program by pushing Ctrl+C.
 */
#include "hosts/headless.h"

#include <cstdio>
#include <cstdlib>

#include "platform/keys.h"

namespace velmarik {

namespace {

constexpr int kCellUnits = 8;
// A script that leaves a program waiting through this many Ctrl+Cs has a program that ignores them.
constexpr int kMaxIdlesAfterEnd = 100000;

// Columns count from 1 and mouse units from 0: column 10 gives 72, the left edge of its cell.
int CellX(int column) {
    return (column - 1) * kCellUnits;
}
int CellY(int row) {
    return (row - 1) * kCellUnits;
}

}  // namespace

HeadlessHost& HeadlessHost::Keys(std::string_view text) {
    for (char c : text) {
        // Where char is signed, a byte above 127 would be negative; the cast makes it 128 to 255.
        auto ch = static_cast<std::uint8_t>(c);
        Key(keys::ScanCodeOf(ch), ch);
    }
    return *this;
}

HeadlessHost& HeadlessHost::Key(std::uint8_t scanCode, std::uint8_t charCode) {
    Step s{StepKind::kKey};
    s.ScanCode = scanCode;
    s.CharCode = charCode;
    Steps.push_back(s);
    return *this;
}

HeadlessHost& HeadlessHost::Enter() {
    return Key(keys::kEnter, 13);
}

HeadlessHost& HeadlessHost::Alt(char letter) {
    return Key(keys::ScanCodeOf(letter), 0);
}

HeadlessHost& HeadlessHost::CtrlBreak() {
    return Key(0, 0);
}

HeadlessHost& HeadlessHost::AddMouse(int x, int y, int buttons) {
    Step s{StepKind::kMouse};
    s.X = x;
    s.Y = y;
    s.Buttons = buttons;
    Steps.push_back(s);
    // Kept as the script is built, not as it is delivered, so that Release lifts the button where
    // the last scripted state left it.
    MouseX = x;
    MouseY = y;
    return *this;
}

HeadlessHost& HeadlessHost::Press(int column, int row) {
    return AddMouse(CellX(column), CellY(row), 1);
}

HeadlessHost& HeadlessHost::Release() {
    return AddMouse(MouseX, MouseY, 0);
}

HeadlessHost& HeadlessHost::Click(int column, int row) {
    return Press(column, row).Release();
}

HeadlessHost& HeadlessHost::Drag(int fromColumn, int fromRow, int toColumn, int toRow) {
    Press(fromColumn, fromRow);
    AddMouse(CellX(toColumn), CellY(toRow), 1);
    return Release();
}

HeadlessHost& HeadlessHost::ClockStep(std::int64_t milliseconds) {
    Step s{StepKind::kClock};
    s.Milliseconds = milliseconds;
    Steps.push_back(s);
    return *this;
}

HeadlessHost& HeadlessHost::WhileBusy() {
    // Marks the last step alone: after Click that is the release, and the press before it still
    // waits for Idle.
    if (!Steps.empty()) Steps.back().WhileBusy = true;
    return *this;
}

void HeadlessHost::Deliver(Platform& p, const Step& step) {
    switch (step.Kind) {
        case StepKind::kKey:
            PushKey(p, step.ScanCode, step.CharCode);
            break;
        case StepKind::kMouse:
            PushMouseState(p, step.X, step.Y, step.Buttons);
            break;
        case StepKind::kClock:
            AdvanceClock(p, step.Milliseconds);
            break;
    }
}

void HeadlessHost::Pump(Platform& p) {
    AdvanceClock(p, MsPerPump);
    // Takes the marked clock steps at the front, then at most one marked key or mouse step; an
    // unmarked step holds back all behind it.
    while (!Steps.empty() && Steps.front().Kind == StepKind::kClock && Steps.front().WhileBusy) {
        Deliver(p, Steps.front());
        Steps.pop_front();
    }
    if (!Steps.empty() && Steps.front().WhileBusy) {
        Deliver(p, Steps.front());
        Steps.pop_front();
    }
    if (!Steps.empty() || p.Mouse.PendingCount > 0) return;
    // Polls count even while keys wait: with a limit of 3, the fourth is the first that can push
    // Ctrl+C.
    if (++EndPumps <= MaxPumpsAfterEnd || p.Keys.Count > 0) return;
    if (!SaidBusyEnd) {
        std::fprintf(stderr, "headless host: still busy %d polls after the end of its script; Ctrl+C\n",
                     MaxPumpsAfterEnd);
        SaidBusyEnd = true;
    }
    PushKey(p, keys::ScanCodeOf('C'), keys::kCtrlC);
}

void HeadlessHost::Idle(Platform& p, int maxMs) {
    (void)maxMs;
    ++Idles;
    AdvanceClock(p, MsPerIdle);
    // Clock steps are no input, so Idle runs through them to reach one; WhileBusy makes no
    // difference here.
    while (!Steps.empty() && Steps.front().Kind == StepKind::kClock) {
        Deliver(p, Steps.front());
        Steps.pop_front();
    }
    if (!Steps.empty()) {
        Deliver(p, Steps.front());
        Steps.pop_front();
        return;
    }
    // Used up: a mouse state still pending is the last step's; only when nothing is left, Ctrl+C.
    if (p.Mouse.PendingCount > 0) return;
    if (++EndIdles > kMaxIdlesAfterEnd) {
        std::fprintf(stderr, "headless host: the program keeps waiting after the end of its script\n");
        std::abort();
    }
    PushKey(p, keys::ScanCodeOf('C'), keys::kCtrlC);
}

void HeadlessHost::Tone(Platform& p, int hertz) {
    // A stop time of -1 means still sounding; Silence closes the newest entry alone, so a tone
    // replaced by another keeps its -1.
    ToneLog.push_back({hertz, TimeOfDayMs(p), -1});
}

void HeadlessHost::Silence(Platform& p) {
    if (!ToneLog.empty() && ToneLog.back().StopMs < 0) ToneLog.back().StopMs = TimeOfDayMs(p);
}

void HeadlessHost::Sleep(Platform& p, int milliseconds) {
    AdvanceClock(p, milliseconds);
}

}  // namespace velmarik
