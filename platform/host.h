// What a host (a real screen and keyboard, or the scripted one for tests) provides to the platform.
//
// The platform never reads input from the system itself. It calls Pump (and then Present) now and then
// while the program polls: every kPollsPerService empty polls of the keyboard, and whenever a search that
// reads Platform::InputWaiting services the host; a host that reads the system should do so at most
// every millisecond or so. It calls Idle when the program waits for input and nothing is queued: Idle
// may block for at most maxMs and must push whatever arrived (PushKey, PushMouseState); Pump and
// Present follow. Present should repaint from the cells at a bounded rate. Keys are PC scan code and
// character pairs (platform/keys.h), mouse positions driver units of 8 per text cell.
#pragma once

#include <string>

#include "platform/platform.h"

namespace velmarik {

class Host {
  public:
    virtual ~Host() = default;

    // Takes over the screen and keyboard the host stands for; false, with the reason, when it cannot (no
    // terminal, no display, no page). A host with nothing to take over starts at once.
    virtual bool Start(std::string& error) {
        (void)error;
        return true;
    }
    // Gives them back as they were; safe to call more than once, and the host's destructor calls it too.
    virtual void Stop() {}

    // Moves waiting input into the platform's queues; must not block.
    virtual void Pump(Platform& p) = 0;
    // Nothing is waiting: block for at most maxMs until input arrives, then push it.
    virtual void Idle(Platform& p, int maxMs) = 0;
    // The cells, the font or the pointer have changed and may be shown.
    virtual void Present(const Platform& p) { (void)p; }
    // The speaker.
    virtual void Tone(Platform& p, int hertz) { (void)p, (void)hertz; }
    virtual void Silence(Platform& p) { (void)p; }
    // Wait(ms) of the program; a real host sleeps, a scripted one advances its clock.
    virtual void Sleep(Platform& p, int milliseconds);
};

}  // namespace velmarik
