// The scripted host for tests: a script of key presses, mouse actions and clock steps goes in, the
// screen cells (in the Platform) and the tones come out. Deterministic: the clock moves only by the
// script, by Wait, and by the optional steps per call below.
//
// Each time the program waits for input (Idle) the clock steps at the head of the script are taken and
// then one input step is delivered. A step marked WhileBusy is delivered already at the next Pump, that
// is while the program polls during a search. When the script is used up, every further Idle delivers
// Ctrl+C, which ends any entry (and with it the program), so a test never hangs; so does a search that
// goes on polling long after the end, as pondering would.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace velmarik {

class HeadlessHost : public Host {
  public:
    struct ToneRecord {
        int Hertz;
        std::int64_t StartMs, StopMs;  // on the platform's clock; StopMs -1 while sounding
    };

    HeadlessHost& Keys(std::string_view text);  // each character as its key
    HeadlessHost& Key(std::uint8_t scanCode, std::uint8_t charCode);
    HeadlessHost& Enter();
    HeadlessHost& Alt(char letter);  // scan code of the letter on a German keyboard, character 0
    HeadlessHost& CtrlBreak();
    HeadlessHost& Click(int column, int row);  // press and release in one cell
    HeadlessHost& Drag(int fromColumn, int fromRow, int toColumn, int toRow);  // press, move, release
    HeadlessHost& Press(int column, int row);                                  // left button down
    HeadlessHost& Release();
    HeadlessHost& ClockStep(std::int64_t milliseconds);
    // Marks the step added last to be delivered while the program is busy.
    HeadlessHost& WhileBusy();

    std::int64_t MsPerIdle = 0;  // the clock moves this much each time the program waits
    std::int64_t MsPerPump = 0;  // and this much at each poll of a busy program
    // A program still busy this many polls after its script ended is pondering, or thinking on a clock
    // that the script does not move, and would search on for ever (50,000: about 13 million nodes at the
    // game's poll); it gets a Ctrl+C, and a line on stderr says so.
    int MaxPumpsAfterEnd = 50000;

    bool Exhausted() const { return Steps.empty(); }
    int IdleCalls() const { return Idles; }
    int IdlesAfterEnd() const { return EndIdles; }
    const std::vector<ToneRecord>& Tones() const { return ToneLog; }

    void Pump(Platform& p) override;
    void Idle(Platform& p, int maxMs) override;
    void Tone(Platform& p, int hertz) override;
    void Silence(Platform& p) override;
    void Sleep(Platform& p, int milliseconds) override;

  private:
    enum class StepKind { kKey, kMouse, kClock };
    struct Step {
        StepKind Kind;
        std::uint8_t ScanCode = 0, CharCode = 0;
        int X = 0, Y = 0, Buttons = 0;  // the mouse state after the step (driver units)
        std::int64_t Milliseconds = 0;
        bool WhileBusy = false;
    };
    HeadlessHost& AddMouse(int x, int y, int buttons);
    void Deliver(Platform& p, const Step& step);

    std::deque<Step> Steps;
    int MouseX = 0, MouseY = 0;
    int Idles = 0, EndIdles = 0, EndPumps = 0;
    bool SaidBusyEnd = false;
    std::vector<ToneRecord> ToneLog;
};

}  // namespace velmarik
