// The browser host: the program runs in a Web Worker (emscripten's PROXY_TO_PTHREAD), so that it may block
// as on the other hosts, and shares its memory with the page (web/velmarik.js). The page writes keys and
// mouse states into a ring of events there and wakes the program through a futex word; Idle waits on that
// word. Present renders RGBA frames (platform/render.h) into a buffer there, behind a sequence count that
// is odd while a frame is written, and the page copies a finished frame to its canvas. Tones are posted to
// the page's Web Audio. Built only for the browser.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/browser_events.h"
#include "platform/host.h"
#include "platform/render.h"

namespace velmarik {

// The memory that the page and the program share. The page learns where each field lies from the
// offsets that Start hands it.
struct BrowserShared {
    static_assert(std::atomic<std::int32_t>::is_always_lock_free);
    std::atomic<std::int32_t> Wake{0};        // the futex word: the page adds one after each event
    std::atomic<std::int32_t> Head{0};        // events written, counted by the page
    std::atomic<std::int32_t> Tail{0};        // events taken, counted by the program
    std::atomic<std::int32_t> FrameCount{0};  // frames written, times two; odd while one is being written
    std::int32_t FrameWidth = 0, FrameHeight = 0;
    Indexed<std::int32_t, kEventRingSize * 4> Events{};  // kind, a, b, modifiers or buttons
    std::array<std::uint8_t, kMaxFrameBytes> Frame{};
    // The cells the frame shows, character and attribute byte each, row by row: the page reads the
    // screen's text from them (and the tests compare the frame with them).
    std::array<std::uint8_t, kScreenColumns * kScreenRows * 2> FrameCells{};
};

class BrowserHost : public Host {
  public:
    BrowserHost() = default;
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    // Hands the page the shared memory and the key names; false (with the reason) without a page.
    bool Start(std::string& error) override;

    void Pump(Platform& p) override;
    void Idle(Platform& p, int maxMs) override;
    void Present(const Platform& p) override;
    void Tone(Platform& p, int hertz) override;
    void Silence(Platform& p) override;

  private:
    BrowserShared Shared;
    std::int64_t LastPaintMs = -1000;
    // What the last frame was drawn from, to render only when something changed.
    ShownPicture Shown;
    bool InputTaken = false;  // events were taken since the last frame
    int SoundingHertz = 0;
};

}  // namespace velmarik
