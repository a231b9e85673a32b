/*
 * Runs the emulated PC kept in one Platform: input, pointer, sound, clock, text mode and printer.
 * ServiceHost lets the attached host pump input and present the screen, then moves one queued
 * mouse report into the current state. The keyboard calls take keys from a ring queue, servicing
 * the host now and then while it is empty, and the code that changes waiting keys or the current
 * buttons refreshes InputWaiting. Time comes either from a monotonic clock or from a counter
 * advanced by hand. Font changes go to a loaded copy, which setting the text mode restores from
 * the base font.
 */
#include "platform/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/host.h"
#include "platform/open_file.h"

namespace velmarik {

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr int kIdleMs = 20;

bool AnyKeyQueued(const Platform& p) {
    return p.Keys.Count > 0;
}

void RefreshInputWaiting(Platform& p) {
    bool waiting =
        p.Keys.Count > 0 || p.Keys.ScanHeld || (p.Mouse.Installed && (p.Mouse.State.Buttons & 7) != 0);
    // Relaxed order suffices for the flag itself but publishes nothing else: a reader on another
    // thread must not conclude that the queue contents are visible to it.
    p.InputWaiting.store(waiting, std::memory_order_relaxed);
}

KeyPress FrontKey(const Platform& p) {
    return p.Keys.Queue[p.Keys.Head];
}

// The queue must not be empty: Count is not checked here and would drop to -1. Callers go through
// WaitForKey first.
KeyPress PopKey(Platform& p) {
    KeyPress key = FrontKey(p);
    p.Keys.Head = (p.Keys.Head + 1) % kKeyQueueSize;
    --p.Keys.Count;
    RefreshInputWaiting(p);
    return key;
}

// Without a host nothing can ever arrive; a Ctrl+C then ends whatever waits, instead of spinning.
void WaitForKey(Platform& p) {
    while (!AnyKeyQueued(p)) {
        if (p.Attached == nullptr) {
            // The queue is empty at this point, so the push cannot be refused and the caller's
            // PopKey finds a key.
            PushKey(p, 46, 3);
            return;
        }
        WaitForInput(p);
    }
}

}  // namespace

void Host::Sleep(Platform& p, int milliseconds) {
    (void)p;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void AttachHost(Platform& p, Host* host) {
    p.Attached = host;
}

bool PushKey(Platform& p, std::uint8_t scanCode, std::uint8_t charCode) {
    if (p.Keys.Count == kKeyQueueSize) return false;
    // The tail is derived from Head and Count: with Head 62 and Count 3 the key lands in slot 65 %
    // 64 = 1.
    p.Keys.Queue[(p.Keys.Head + p.Keys.Count) % kKeyQueueSize] = {scanCode, charCode};
    ++p.Keys.Count;
    RefreshInputWaiting(p);
    return true;
}

// Only queues the report. The current state and InputWaiting change when ServiceHost applies it,
// so a press is not visible to the program before then.
void PushMouseState(Platform& p, int x, int y, int buttons) {
    MouseDriver& m = p.Mouse;
    x = std::clamp(x, 0, kScreenColumns * 8 - 1);
    y = std::clamp(y, 0, kScreenRows * 8 - 1);
    // A full queue gives up the state before the newest, never the newest: a release that went missing
    // would leave the button down for good, and an entry waiting for it deaf to every key.
    if (m.PendingCount == kMouseQueueSize) --m.PendingCount;
    m.Pending[(m.PendingHead + m.PendingCount) % kMouseQueueSize] = {x, y, buttons};
    ++m.PendingCount;
}

void ServiceHost(Platform& p) {
    if (p.Attached != nullptr) {
        p.Attached->Pump(p);
        p.Attached->Present(p);
    }
    MouseDriver& m = p.Mouse;
    if (m.PendingCount == 0) return;
    // With unseen buttons, a report that changes them is put off for 8 services and applied on the
    // ninth. Reports that only move the pointer pass at once, but wait behind a held one because
    // the queue keeps its order.
    const MouseState& next = m.Pending[m.PendingHead];
    // Polls that service the host come between the program's looks at the buttons: without the hold a
    // release could replace the press of the same report before anyone saw it.
    if (next.Buttons != m.State.Buttons && !m.ButtonsSeen && ++m.HeldServices <= kMouseHoldServices) return;
    // Must run before State is overwritten, since it compares the old buttons with the new. A
    // button change starts a new unseen period; a plain move keeps the flag as it was.
    m.ButtonsSeen = next.Buttons == m.State.Buttons && m.ButtonsSeen;
    m.HeldServices = 0;
    m.State = next;
    m.PendingHead = (m.PendingHead + 1) % kMouseQueueSize;
    --m.PendingCount;
    RefreshInputWaiting(p);
}

// Without a host this returns without pausing, so a loop around it needs its own way out, as
// WaitForKey has.
void WaitForInput(Platform& p) {
    if (p.Attached != nullptr) p.Attached->Idle(p, kIdleMs);
    ServiceHost(p);
}

// --- Keyboard -------------------------------------------------------------------------------------

bool KeyWaiting(Platform& p) {
    if (p.Keys.ScanHeld || AnyKeyQueued(p)) return true;
    // PollKeyboard shares this countdown, so empty polls through either call add up to the same
    // 64.
    if (--p.Keys.PollCountdown > 0) return false;
    p.Keys.PollCountdown = kPollsPerService;
    ServiceHost(p);
    return AnyKeyQueued(p);
}

std::uint8_t ReadChar(Platform& p) {
    if (p.Keys.ScanHeld) {
        // The held scan code goes out before any queued key. For scan code 72 with character 0,
        // the first call returns 0 and the second 72.
        p.Keys.ScanHeld = false;
        RefreshInputWaiting(p);
        return p.Keys.HeldScan;
    }
    WaitForKey(p);
    KeyPress key = PopKey(p);
    if (key.CharCode == 0) {
        p.Keys.ScanHeld = true;
        p.Keys.HeldScan = key.ScanCode;
        // PopKey refreshed the flag before the scan code was held; without this second refresh an
        // emptied queue would hide the half still to be read.
        RefreshInputWaiting(p);
    }
    return key.CharCode;
}

std::uint16_t PollKeyboard(Platform& p, int function) {
    if (function == 1) {
        if (!AnyKeyQueued(p)) {
            if (--p.Keys.PollCountdown > 0) return 0;
            p.Keys.PollCountdown = kPollsPerService;
            ServiceHost(p);
            if (!AnyKeyQueued(p)) return 0;
        }
        KeyPress key = FrontKey(p);
        auto value = static_cast<std::uint16_t>(key.ScanCode * 256 + key.CharCode);
        // 0 already means that no key waits, so a key of two zeros needs another value. Scan code
        // 30 with character 97 gives 30 * 256 + 97 = 7777. The key stays queued.
        return value == 0 ? 0xFFFF : value;
    }
    WaitForKey(p);
    KeyPress key = PopKey(p);
    return static_cast<std::uint16_t>(key.ScanCode * 256 + key.CharCode);
}

// --- Mouse ----------------------------------------------------------------------------------------

bool ResetMouse(Platform& p) {
    // Hides and centres the pointer at (320, 100), but keeps the button state and the queued
    // reports.
    MouseDriver& m = p.Mouse;
    if (!m.Installed) return false;
    m.PointerLevel = -1;
    m.State.X = kScreenColumns * 8 / 2;
    m.State.Y = kScreenRows * 8 / 2;
    // DrawCells ANDs the cell with the first mask and XORs it with the second. The character
    // survives and the colours invert: 0741h becomes 7041h.
    m.ScreenMask = 0x77FF;
    m.PointerMask = 0x7700;
    m.PointerType = 0;
    return true;
}

void SetPointerShape(Platform& p, int type, std::uint16_t screenMask, std::uint16_t pointerMask) {
    if (!p.Mouse.Installed) return;
    p.Mouse.PointerType = type;
    p.Mouse.ScreenMask = screenMask;
    p.Mouse.PointerMask = pointerMask;
}

// Showing stops at 0 while hiding keeps counting down, so two hides need two shows, but extra
// shows are not saved up.
void ShowMousePointer(Platform& p) {
    if (p.Mouse.Installed && p.Mouse.PointerLevel < 0) ++p.Mouse.PointerLevel;
}

void HideMousePointer(Platform& p) {
    if (p.Mouse.Installed) --p.Mouse.PointerLevel;
}

// Column and row count from 0 here, while LeftButtonAt reports from 1: column 79 is stored as X
// 632 and read back as 80.
void MovePointerTo(Platform& p, int column, int row) {
    if (!p.Mouse.Installed) return;
    p.Mouse.State.X = std::clamp(column * 8, 0, kScreenColumns * 8 - 8);
    p.Mouse.State.Y = std::clamp(row * 8, 0, kScreenRows * 8 - 8);
}

bool AnyButtonDown(Platform& p) {
    // Looking at the buttons, even when none is down, ends the hold in ServiceHost and lets the
    // next button change through.
    p.Mouse.ButtonsSeen = true;
    return p.Mouse.Installed && (p.Mouse.State.Buttons & 7) != 0;
}

// When it returns false, column and row keep the caller's values.
bool LeftButtonAt(Platform& p, int& column, int& row) {
    p.Mouse.ButtonsSeen = true;
    if (!p.Mouse.Installed || (p.Mouse.State.Buttons & 1) == 0) return false;
    column = p.Mouse.State.X / 8 + 1;
    row = p.Mouse.State.Y / 8 + 1;
    return true;
}

bool PointerVisible(const Platform& p) {
    return p.Mouse.Installed && p.Mouse.PointerLevel >= 0;
}

// --- Speaker and time -----------------------------------------------------------------------------

void StartTone(Platform& p, int hertz) {
    p.Sound.Sounding = true;
    p.Sound.Hertz = hertz;
    if (p.Attached != nullptr) p.Attached->Tone(p, hertz);
}

void StopTone(Platform& p) {
    p.Sound.Sounding = false;
    if (p.Attached != nullptr) p.Attached->Silence(p);
}

void Wait(Platform& p, int milliseconds) {
    if (milliseconds <= 0) return;
    if (p.Attached != nullptr) {
        p.Attached->Sleep(p, milliseconds);
    } else if (p.Clock.Real) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    } else {
        // With a manual clock and no host, the wait takes no real time: the clock simply jumps
        // ahead.
        AdvanceClock(p, milliseconds);
    }
}

// The starting point is arbitrary, so only differences between two readings mean anything.
std::int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t TimeOfDayMs(const Platform& p) {
    std::int64_t elapsed = p.Clock.Real ? MonotonicMs() - p.Clock.StartMonotonicMs : p.Clock.ManualElapsedMs;
    std::int64_t t = (p.Clock.StartOfDayMs + elapsed) % kDayMs;
    // The remainder takes the sign of the dividend, so a clock moved back past midnight needs a
    // day added to stay in range.
    return t < 0 ? t + kDayMs : t;
}

std::int64_t MsSince(const Platform& p, std::int64_t startOfDayMs) {
    // From 86399000 to 1000 gives 1000 - 86399000 + 86400000 = 2000 ms. Whole days are lost, so a
    // span of exactly one day reads as 0.
    return (TimeOfDayMs(p) - startOfDayMs + kDayMs) % kDayMs;
}

ClockReading ReadClock(const Platform& p) {
    // One reading serves all four fields, so they cannot straddle a tick. 45296780 splits into
    // 12:34:56.78.
    std::int64_t t = TimeOfDayMs(p);
    ClockReading r;
    r.Hour = static_cast<int>(t / 3600000);
    r.Minute = static_cast<int>(t / 60000 % 60);
    r.Second = static_cast<int>(t / 1000 % 60);
    r.Hundredths = static_cast<int>(t / 10 % 100);
    return r;
}

void StartRealClock(Platform& p) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    p.Clock.Real = true;
    p.Clock.StartOfDayMs = ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
    p.Clock.StartMonotonicMs = MonotonicMs();
}

void AdvanceClock(Platform& p, std::int64_t milliseconds) {
    p.Clock.ManualElapsedMs += milliseconds;
}

void SetTimeOfDay(Platform& p, int hour, int minute, int second) {
    p.Clock.Real = false;
    p.Clock.ManualElapsedMs = 0;
    p.Clock.StartOfDayMs = ((hour * 60LL + minute) * 60 + second) * 1000;
}

// --- Video ----------------------------------------------------------------------------------------

void SetAdapter(Platform& p, AdapterKind kind) {
    p.Video.Kind = kind;
    int height = kind == AdapterKind::kEga ? 14 : 16;
    // Both fonts get the height, because drawing uses the loaded one and the next mode set copies
    // the base one over it.
    p.Video.Base.Height = height;
    p.Video.Loaded.Height = height;
}

std::uint8_t ReadDisplayCombination(const Platform& p) {
    return p.Video.Kind == AdapterKind::kVga ? 0x1A : 0x00;
}

std::uint8_t ReturnEgaInformation(const Platform& p) {
    return p.Video.Kind == AdapterKind::kNone ? 0x10 : 0x03;  // 03h: 256 KB of video memory
}

void SetCharacterClocking(Platform& p, int dots) {
    p.Video.CellWidth = dots == 8 ? 8 : 9;
}

void SetHorizontalPanning(Platform& p, int pixels) {
    p.Video.HorizontalPanning = pixels;
}

void LoadUserGlyph(Platform& p, int code, const std::uint8_t* rows, int height) {
    if (code < 0 || code > 255) return;
    auto& glyph = p.Video.Loaded.Glyphs[code];
    // Clears rows left from the previous glyph: after a 14-row load, rows 14 and 15 are blank.
    // Only the loaded font changes, so SetTextMode80x25 undoes it.
    glyph.fill(0);
    for (int k = 0; k < std::min(height, kMaxCellHeight); ++k) glyph[k] = rows[k];
}

void SetTextMode80x25(Platform& p) {
    TextScreen& s = p.Screen;
    s.Cells.fill(Cell{' ', 0x07});
    s.WindowLeft = 1;
    s.WindowTop = 1;
    s.WindowRight = kScreenColumns;
    s.WindowBottom = kScreenRows;
    s.CursorColumn = 1;
    s.CursorRow = 1;
    s.Attribute = 0x07;
    p.Video.Loaded = p.Video.Base;
    p.Video.CellWidth = 9;
    p.Video.HorizontalPanning = 8;
}

void InstallBaseFont(Platform& p, const Font& font) {
    // The cell height belongs to the adapter: the new font's own Height is ignored and the one
    // from SetAdapter kept.
    int height = p.Video.Base.Height;
    p.Video.Base = font;
    p.Video.Base.Height = height;
    p.Video.Loaded = p.Video.Base;
}

// --- Printer --------------------------------------------------------------------------------------

bool PrintLine(Platform& p, std::string_view line) {
    // Never waits: a FIFO without a reader or a device that is not ready is a printer not ready.
    OpenedFile printer =
        OpenRegularFile(p.Printer.Path, O_WRONLY | O_APPEND | O_CREAT, SpecialFiles::kOpened);
    p.Printer.ForeignLink = printer.Refusal == OpenRefusal::kForeignLink;
    if (!printer.Handle) return false;
    // Text and line end are joined first so that they go out in a single write.
    const std::string text = std::string(line) + "\r\n";
    ssize_t n = -1;
    do {
        n = write(printer.Handle.Fd(), text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    // Closed in its own statement, so that a short write cannot skip it through the && below; a
    // failed close also fails the line.
    const bool closed = printer.Handle.Close();
    return n == static_cast<ssize_t>(text.size()) && closed;
}

// --- Reading back ---------------------------------------------------------------------------------

std::string ScreenText(const Platform& p, int row, int fromColumn, int toColumn) {
    // Returns the raw character bytes without converting them; an empty string when fromColumn is
    // beyond toColumn.
    std::string text;
    for (int c = fromColumn; c <= toColumn; ++c) text += static_cast<char>(p.Screen.At(c, row).Char);
    return text;
}

}  // namespace velmarik
