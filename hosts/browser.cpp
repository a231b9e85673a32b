#include "hosts/browser.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <atomic>

#include "hosts/key_map.h"

namespace velmarik {

namespace {

// Frames are rendered at most this often while the program runs on; the page repaints its canvas from
// the last one at its own rate, so the search loses little to drawing.
constexpr int kPaintIntervalMs = 33;

}  // namespace

bool BrowserHost::Start(std::string& error) {
    const auto base = reinterpret_cast<std::uintptr_t>(&Shared);
    // The page learns the places of the fields and the names of the keys that it sends as table rows.
    std::string names;
    for (const NamedKey& k : NamedKeys()) {
        if (!names.empty()) names += ' ';
        names += k.Name;
    }
    const int attached = MAIN_THREAD_EM_ASM_INT(
        {
            if (!Module["velmarikAttach"]) return 0;
            Module["velmarikAttach"]({
                wake : $0,
                head : $1,
                tail : $2,
                frameCount : $3,
                frameWidth : $4,
                frameHeight : $5,
                events : $6,
                frame : $7,
                frameCells : $8,
                ringSize : $9,
                keyNames : UTF8ToString($10).split(" ")
            });
            return 1;
        },
        base + offsetof(BrowserShared, Wake), base + offsetof(BrowserShared, Head),
        base + offsetof(BrowserShared, Tail), base + offsetof(BrowserShared, FrameCount),
        base + offsetof(BrowserShared, FrameWidth), base + offsetof(BrowserShared, FrameHeight),
        base + offsetof(BrowserShared, Events), base + offsetof(BrowserShared, Frame),
        base + offsetof(BrowserShared, FrameCells), kEventRingSize, names.c_str());
    if (attached == 0) {
        error =
            "no page to play on: the game runs in the browser (index.html); here only perft, bench and pgn";
        return false;
    }
    return true;
}

void BrowserHost::Pump(Platform& p) {
    const std::int32_t head = Shared.Head.load(std::memory_order_acquire);
    std::int32_t tail = Shared.Tail.load(std::memory_order_relaxed);
    if (tail != head) InputTaken = true;
    while (tail != head) {
        const int at = (tail & (kEventRingSize - 1)) * 4;
        TakeBrowserEvent(p, Shared.Events[at], Shared.Events[at + 1], Shared.Events[at + 2],
                         Shared.Events[at + 3]);
        ++tail;
    }
    Shared.Tail.store(tail, std::memory_order_release);
}

void BrowserHost::Idle(Platform& p, int maxMs) {
    const std::int32_t seen = Shared.Wake.load(std::memory_order_acquire);
    Present(p);
    if (Shared.Head.load(std::memory_order_acquire) == Shared.Tail.load(std::memory_order_relaxed)) {
        // A frame held back by the paint interval is due before the wait would end.
        int waitMs = std::max(1, maxMs);
        if (!Shown.Painted || p.Screen.Cells != Shown.Cells)
            waitMs = std::clamp(static_cast<int>(LastPaintMs + kPaintIntervalMs - MonotonicMs()), 1, waitMs);
        emscripten_futex_wait(&Shared.Wake, static_cast<std::uint32_t>(seen), waitMs);
    }
    Pump(p);
}

void BrowserHost::Present(const Platform& p) {
    const std::int64_t now = MonotonicMs();
    // What the user's input changes is shown at once; the search's own changes at the paint interval.
    if (Shown.Painted && !InputTaken && now - LastPaintMs < kPaintIntervalMs) return;
    const PictureUpdate u = TakePicture(Shown, p, now);
    if (!u.Changed) return;
    InputTaken = false;
    LastPaintMs = now;
    const std::int32_t count = Shared.FrameCount.load(std::memory_order_relaxed);
    Shared.FrameCount.store(count + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    int width = 0, height = 0;
    RenderScreenRgba(p, u.Blink, Shared.Frame, width, height);
    for (std::size_t i = 0; i < p.Screen.Cells.size(); ++i) {
        Shared.FrameCells[2 * i] = p.Screen.Cells[i].Char;
        Shared.FrameCells[2 * i + 1] = p.Screen.Cells[i].Attr;
    }
    Shared.FrameWidth = width;
    Shared.FrameHeight = height;
    Shared.FrameCount.store(count + 2, std::memory_order_release);
}

void BrowserHost::Tone(Platform& p, int hertz) {
    (void)p;
    hertz = std::clamp(hertz, 0, 20000);
    if (hertz == SoundingHertz) return;
    SoundingHertz = hertz;
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            if (Module["velmarikTone"]) Module["velmarikTone"]($0);
        },
        hertz);
}

void BrowserHost::Silence(Platform& p) {
    Tone(p, 0);
}

}  // namespace velmarik
