// The PC the program talks to, kept as plain data: the 80 x 25 text screen with its font, the keyboard
// queue, the mouse driver, the speaker, the time of day and the printer port. A host (hosts/) fills the
// queues and shows the cells; the program reads and writes only this layer. One Platform per program;
// a test makes a fresh one.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/index.h"

namespace velmarik {

class Host;

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// One character cell as in text screen memory: the code page 437 byte and the attribute byte
// (background in bits 4-6, blink in bit 7, foreground in bits 0-3).
struct Cell {
    std::uint8_t Char = ' ';
    std::uint8_t Attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Columns and rows count from 1 here, as everywhere on the console; the window and the cursor are
// kept in absolute screen coordinates.
struct TextScreen {
    Indexed<Cell, kScreenColumns * kScreenRows> Cells{};
    int WindowLeft = 1, WindowTop = 1, WindowRight = kScreenColumns, WindowBottom = kScreenRows;
    int CursorColumn = 1, CursorRow = 1;
    std::uint8_t Attribute = 0x07;  // the current colour pair

    Cell& At(int column, int row) { return Cells[(row - 1) * kScreenColumns + column - 1]; }
    const Cell& At(int column, int row) const { return Cells[(row - 1) * kScreenColumns + column - 1]; }
};

inline constexpr int kMaxCellHeight = 16;

// 256 glyphs, one byte per pixel row from the top, bit 7 the leftmost pixel.
using GlyphTable = Indexed<Indexed<std::uint8_t, kMaxCellHeight>, 256>;
struct Font {
    int Height = 16;
    GlyphTable Glyphs{};
};

enum class AdapterKind : std::uint8_t { kVga, kEga, kNone };

struct VideoAdapter {
    AdapterKind Kind = AdapterKind::kVga;  // what the video BIOS answers
    int CellWidth = 9;                     // 9 in the usual VGA text mode, 8 after the switch
    int HorizontalPanning = 8;             // attribute controller register 13h
    Font Base;                             // the adapter's built-in code page 437 font
    Font Loaded;                           // what the screen shows: the base font with the loaded glyphs
};

struct KeyPress {
    std::uint8_t ScanCode = 0;
    std::uint8_t CharCode = 0;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

inline constexpr int kKeyQueueSize = 64;
inline constexpr int kPollsPerService = 64;

struct Keyboard {
    Indexed<KeyPress, kKeyQueueSize> Queue{};
    int Head = 0, Count = 0;
    bool ScanHeld = false;  // ReadChar gave the 0 of a key without a character, its scan code comes next
    std::uint8_t HeldScan = 0;
    int PollCountdown = kPollsPerService;
};

struct MouseState {
    int X = 0, Y = 0;  // driver units, 8 per text cell
    int Buttons = 0;   // bit 0 left, 1 right, 2 middle
};

inline constexpr int kMouseQueueSize = 32;
inline constexpr int kMouseHoldServices = 8;

struct MouseDriver {
    bool Installed = true;
    MouseState State{320, 96, 0};
    int PointerLevel = -1;  // shown when 0 or more, as the driver counts
    std::uint16_t ScreenMask = 0x77FF, PointerMask = 0x7700;
    int PointerType = 0;
    // Changes the host has reported but the driver has not reached yet; one is applied each time the
    // host is serviced, so a press and release in one report still read as a click. A change of the
    // buttons is held until the program has looked at them (AnyButtonDown, LeftButtonAt), but for no
    // more than kMouseHoldServices services, so that a click while nobody asks is not kept for later.
    Indexed<MouseState, kMouseQueueSize> Pending{};
    int PendingHead = 0, PendingCount = 0;
    bool ButtonsSeen = true;
    int HeldServices = 0;
};

struct Speaker {
    bool Sounding = false;
    int Hertz = 0;
};

// The time of day is the local time at start plus the monotonic time elapsed since, so that a clock
// correction or a daylight-saving change does not make the game clocks jump. Tests drive ManualElapsedMs.
struct TimeOfDay {
    bool Real = false;
    std::int64_t StartOfDayMs = 0;
    std::int64_t StartMonotonicMs = 0;
    std::int64_t ManualElapsedMs = 0;
};

struct PrinterPort {
    std::string Path = "LPT1";  // a file or a device; every line is appended
    bool ForeignLink = false;   // the last line was refused: Path is another user's link in a shared folder
};

struct Platform {
    // A key waits (queued, or a scan code that ReadChar holds back) or a mouse button is down: what an
    // input poll asks, kept up to date by every change of the queues, so that a search can read it after
    // every move without a call. Atomic only so that a reader on another thread stays well defined.
    std::atomic<bool> InputWaiting{false};
    TextScreen Screen;
    VideoAdapter Video;
    Keyboard Keys;
    MouseDriver Mouse;
    Speaker Sound;
    TimeOfDay Clock;
    PrinterPort Printer;
    Host* Attached = nullptr;
};

// --- Host side ------------------------------------------------------------------------------------
void AttachHost(Platform& p, Host* host);
// Appends a key; false when the queue is full (the key is lost, as on a PC).
bool PushKey(Platform& p, std::uint8_t scanCode, std::uint8_t charCode);
// Reports a new mouse position (driver units) and button state. The newest state is always kept; when
// the queue is full the one before it makes room.
void PushMouseState(Platform& p, int x, int y, int buttons);
// Lets the host refill the queues without blocking and show the cells, then moves the mouse one reported
// change on. A search that only reads InputWaiting calls this now and then.
void ServiceHost(Platform& p);
// Nothing is waiting: blocks in the host for at most about 20 ms, then services it. Never spins.
void WaitForInput(Platform& p);

// --- Keyboard (BIOS keyboard service and the console's key reading) -------------------------------
// A memory read; every kPollsPerService empty answers the host is serviced.
bool KeyWaiting(Platform& p);
// Waits for a key and consumes it; a key without a character gives 0, its scan code on the next call.
std::uint8_t ReadChar(Platform& p);
// Function 1: 0 when no key waits, else scan code * 256 + character, 0FFFFh for a key of two zeros.
// Function 0: waits, removes the key, scan code * 256 + character.
std::uint16_t PollKeyboard(Platform& p, int function);

// --- Mouse driver ---------------------------------------------------------------------------------
bool ResetMouse(Platform& p);
void SetPointerShape(Platform& p, int type, std::uint16_t screenMask, std::uint16_t pointerMask);
void ShowMousePointer(Platform& p);
void HideMousePointer(Platform& p);
void MovePointerTo(Platform& p, int column, int row);
bool AnyButtonDown(Platform& p);
// True while the left button is down; then column and row (from 1) of the pointer.
bool LeftButtonAt(Platform& p, int& column, int& row);
bool PointerVisible(const Platform& p);

// --- Speaker and time -----------------------------------------------------------------------------
void StartTone(Platform& p, int hertz);
void StopTone(Platform& p);
void Wait(Platform& p, int milliseconds);

struct ClockReading {
    int Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
};
ClockReading ReadClock(const Platform& p);
std::int64_t TimeOfDayMs(const Platform& p);  // 0 .. 86399999
// The milliseconds from `startOfDayMs` (a TimeOfDayMs reading) to now, across midnight: 0 .. 86399999.
std::int64_t MsSince(const Platform& p, std::int64_t startOfDayMs);
void StartRealClock(Platform& p);  // local time now, monotonic from here on
void AdvanceClock(Platform& p, std::int64_t milliseconds);
void SetTimeOfDay(Platform& p, int hour, int minute, int second);  // for tests: from now on
std::int64_t MonotonicMs();

// --- Video BIOS -----------------------------------------------------------------------------------
void SetAdapter(Platform& p, AdapterKind kind);          // for tests: the answer of the video BIOS
std::uint8_t ReadDisplayCombination(const Platform& p);  // AL after AX = 1A00h: 1Ah on a VGA
std::uint8_t ReturnEgaInformation(const Platform& p);    // BL after AH = 12h, BL = 10h: 10h when none
void SetCharacterClocking(Platform& p, int dots);        // 8 or 9 pixel cells
void SetHorizontalPanning(Platform& p, int pixels);
// Loads one glyph of `height` rows (font block 0) under `code`.
void LoadUserGlyph(Platform& p, int code, const std::uint8_t* rows, int height);
// The colour text mode set afresh: screen blank, whole-screen window, built-in font and 9-dot cells.
void SetTextMode80x25(Platform& p);
// Installs a base font: the loaded font becomes a copy of it.
void InstallBaseFont(Platform& p, const Font& font);

// --- Printer --------------------------------------------------------------------------------------
// Appends the line and CR LF to the printer's file or device in one write, without waiting on it; false
// when it cannot be written or is not ready (a FIFO without a reader), or is reached through a link that
// another user planted in a shared folder (then ForeignLink).
bool PrintLine(Platform& p, std::string_view line);

// --- Reading the cells back -----------------------------------------------------------------------
std::string ScreenText(const Platform& p, int row, int fromColumn = 1, int toColumn = kScreenColumns);
inline std::uint8_t Background(std::uint8_t attr) {
    return static_cast<std::uint8_t>((attr >> 4) & 7);
}
inline std::uint8_t Foreground(std::uint8_t attr) {
    return static_cast<std::uint8_t>(attr & 15);
}

}  // namespace velmarik
