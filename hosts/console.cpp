#include "hosts/console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/render.h"
#include "platform/typed_keys.h"

namespace velmarik {

namespace {

constexpr int kPaintIntervalMs = 16;  // about 60 repaints a second at most
constexpr int kReadIntervalMs = 1;
constexpr int kCloseWaitMs = 4000;  // Windows ends a closed console's process 5 s after asking

// What every way out needs to give the console back. The control handler runs on a thread of its own and
// the crash filter anywhere, and both reach only static storage, which is why this one record is not in the
// host; Armed makes the restore happen once, whoever comes first.
struct ConsoleRestore {
    std::atomic<bool> Armed{false};
    std::atomic<bool> BreakPressed{false};
    std::atomic<bool> CloseRequested{false};
    HANDLE Input = INVALID_HANDLE_VALUE;
    HANDLE Original = INVALID_HANDLE_VALUE;  // the screen buffer the console showed before
    HANDLE Own = INVALID_HANDLE_VALUE;       // ours, or Original when the console would not give one
    DWORD InputMode = 0;
    CONSOLE_SCREEN_BUFFER_INFOEX OriginalInfo{};
    bool HaveOriginalInfo = false;
    CONSOLE_CURSOR_INFO OriginalCursor{};
    ConsoleHost* Active = nullptr;
    bool HooksInstalled = false;
    LPTOP_LEVEL_EXCEPTION_FILTER PreviousFilter = nullptr;
};
ConsoleRestore g_restore;

// Windows' SetConsoleScreenBufferInfoEx takes the window's right and bottom edge as one past it, its Get...
// as the last cell: handing back what was read would shrink the window by a row and a column each time. Wine
// takes them as read, and refuses the larger window.
void SetBufferInfo(HANDLE buffer, CONSOLE_SCREEN_BUFFER_INFOEX info) {
    info.cbSize = sizeof info;
    CONSOLE_SCREEN_BUFFER_INFOEX windows = info;
    ++windows.srWindow.Right;
    ++windows.srWindow.Bottom;
    if (SetConsoleScreenBufferInfoEx(buffer, &windows) == 0) SetConsoleScreenBufferInfoEx(buffer, &info);
}

void RestoreNow() {
    if (!g_restore.Armed.exchange(false)) return;
    SetConsoleMode(g_restore.Input, g_restore.InputMode);
    SetConsoleActiveScreenBuffer(g_restore.Original);
    // A console keeps one palette for all its buffers on some versions of Windows: the old one goes back.
    if (g_restore.HaveOriginalInfo) SetBufferInfo(g_restore.Original, g_restore.OriginalInfo);
    SetConsoleCursorInfo(g_restore.Original, &g_restore.OriginalCursor);
    if (g_restore.Own == g_restore.Original) {
        // Drawn on the console's own buffer: it is left blank, as the text mode set afresh leaves it.
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(g_restore.Original, &info)) {
            const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
            DWORD done = 0;
            FillConsoleOutputCharacterW(g_restore.Original, L' ', cells, COORD{0, 0}, &done);
            FillConsoleOutputAttribute(g_restore.Original, info.wAttributes, cells, COORD{0, 0}, &done);
            SetConsoleCursorPosition(g_restore.Original, COORD{0, 0});
        }
    }
}

BOOL WINAPI OnControl(DWORD type) {
    switch (type) {
        case CTRL_BREAK_EVENT:
            g_restore.BreakPressed = true;
            return TRUE;
        case CTRL_C_EVENT:
            return TRUE;  // comes as a key: the host reads the input unprocessed
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The program ends as Ctrl+C in an entry ends it, its game saved; Windows ends the process when
            // this returns, so it waits for the program a while.
            g_restore.CloseRequested = true;
            for (int waited = 0; waited < kCloseWaitMs && g_restore.Armed; waited += 10) ::Sleep(10);
            RestoreNow();
            return FALSE;
        default:
            return FALSE;
    }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
    RestoreNow();
    return g_restore.PreviousFilter != nullptr ? g_restore.PreviousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int sig) {
    RestoreNow();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void AtExit() {
    if (g_restore.Active != nullptr) g_restore.Active->Stop();
    RestoreNow();
}

std::int64_t Now() {
    return MonotonicMs();
}

// The keyboard's own scan codes of F11 and F12 (F1..F10 are the BIOS codes themselves).
constexpr std::uint8_t kKeyboardF11 = 87;
constexpr std::uint8_t kKeyboardF12 = 88;

// The scan code that the BIOS reports for a function key (F1-F12) with its shift keys, from the key's own.
std::uint8_t FunctionKeyCode(std::uint8_t scan, DWORD state) {
    const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    const bool shift = (state & SHIFT_PRESSED) != 0;
    const int number =
        scan >= keys::kF1 && scan <= keys::kF10 ? scan - keys::kF1 + 1 : 11 + scan - kKeyboardF11;
    return keys::FunctionKey(number, shift, ctrl, alt);
}

bool IsModifierKey(WORD vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
            return true;
        default:
            return false;
    }
}

// One key event as the PC keyboard service would report it; false for none (a shift key, a key up, a
// character that code page 437 has not).
bool KeyPressOf(const KEY_EVENT_RECORD& key, KeyPress& out) {
    const WORD vk = key.wVirtualKeyCode;
    const auto scan = static_cast<std::uint8_t>(key.wVirtualScanCode);
    char32_t ch = key.uChar.UnicodeChar;
    const DWORD state = key.dwControlKeyState;
    if (!key.bKeyDown) {
        // A character typed as Alt and its number on the keypad arrives with the release of Alt.
        if (vk != VK_MENU || ch == 0) return false;
        const int byte = CodePage437Byte(ch);
        if (byte < 0) return false;
        out = {0, static_cast<std::uint8_t>(byte)};
        return true;
    }
    if (IsModifierKey(vk) || vk == VK_CANCEL) return false;  // Ctrl+Break comes as its signal
    const bool altGr = (state & RIGHT_ALT_PRESSED) != 0 && (state & LEFT_CTRL_PRESSED) != 0;
    const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 && !(altGr && ch != 0);
    if ((vk >= VK_F1 && vk <= VK_F10) || vk == VK_F11 || vk == VK_F12) {
        const std::uint8_t own = scan != 0      ? scan
                                 : vk <= VK_F10 ? static_cast<std::uint8_t>(keys::kF1 + vk - VK_F1)
                                 : vk == VK_F11 ? kKeyboardF11
                                                : kKeyboardF12;
        out = {FunctionKeyCode(own, state), 0};
        return true;
    }
    if (alt) {
        // Alt with a key gives its scan code alone; the digits' row has codes of its own (Alt+1 is 120).
        std::uint8_t code = scan;
        if (code >= 2 && code <= 13) code = static_cast<std::uint8_t>(code + 118);
        if (code == 0 && ch != 0) code = AltScanCode(static_cast<int>(ch));
        if (code == 0) return false;
        out = {code, 0};
        return true;
    }
    if (ch == 0 && (vk == VK_ESCAPE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB)) {
        // Some consoles (wine's on a terminal) give these keys without their control character.
        ch = vk == VK_ESCAPE ? 27 : vk == VK_RETURN ? 13 : vk == VK_BACK ? 8 : 9;
    }
    if (ch == 0) {
        if (scan == 0) return false;
        out = {scan, 0};  // the cursor keys, Insert, Delete, Home, End, Page Up and Down
        return true;
    }
    // Control characters (Enter, Backspace, Tab, Escape, Ctrl with a letter) are themselves, not the
    // pictures that code page 437 shows for their bytes.
    const int byte = ch < 0x20 ? static_cast<int>(ch) : CodePage437Byte(ch);
    if (byte < 0) return false;
    // The scan code the console reports, or, where it has none (a character pasted or sent by a terminal
    // that wine's console reads), the key that bears the character.
    std::uint8_t code = scan != 0 ? scan : CharacterKey(ch).value_or(KeyPress{}).ScanCode;
    if (vk == VK_TAB && (state & SHIFT_PRESSED) != 0) {
        out = {keys::kTab, 0};
        return true;
    }
    out = {code, static_cast<std::uint8_t>(byte)};
    return true;
}

// Whether the console's font has a glyph for `ch`. Windows' console window takes no glyph from another font,
// so a chess figure that Consolas or Lucida Console lacks would be an empty box; Windows Terminal
// (WT_SESSION) does take them from other fonts, and a console without a font of its own to ask (wine's on a
// terminal) leaves the choice to the terminal.
bool FontShows(HANDLE output, wchar_t ch) {
    if (std::getenv("WT_SESSION") != nullptr) return true;
    CONSOLE_FONT_INFOEX console{};
    console.cbSize = sizeof console;
    if (GetCurrentConsoleFontEx(output, FALSE, &console) == 0 || console.FaceName[0] == 0) return true;
    const HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return true;
    const HFONT font =
        CreateFontW(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, console.FaceName);
    const HGDIOBJ before = SelectObject(dc, font);
    WORD glyph = 0;
    // A raster font (Terminal) has no glyph table to ask: it is code page 437, without figures or quadrants.
    const bool shows =
        GetGlyphIndicesW(dc, &ch, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 && glyph != 0xFFFF;
    SelectObject(dc, before);
    DeleteObject(font);
    DeleteDC(dc);
    return shows;
}

bool IsChessFigure(char32_t ch) {
    return ch >= U'\u2654' && ch <= U'\u265F';
}

WORD AttributeOf(const TerminalCell& t) {
    return static_cast<WORD>((t.Foreground & 15) | (t.Background & 15) << 4);
}

}  // namespace

ConsoleHost::ConsoleHost(PieceStyle style) : Style(style) {}

ConsoleHost::~ConsoleHost() {
    Stop();
}

bool ConsoleHost::Start(std::string& error) {
    if (Started) return true;
    if (g_restore.Active != nullptr) {
        error = "another console host is running";
        return false;
    }
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD inputMode = 0, outputMode = 0;
    if (GetConsoleMode(input, &inputMode) == 0 || GetConsoleMode(output, &outputMode) == 0) {
        error = "standard input and output must be a console";
        return false;
    }
    g_restore.Input = input;
    g_restore.Original = output;
    g_restore.InputMode = inputMode;
    g_restore.OriginalInfo.cbSize = sizeof g_restore.OriginalInfo;
    g_restore.HaveOriginalInfo = GetConsoleScreenBufferInfoEx(output, &g_restore.OriginalInfo) != 0;
    GetConsoleCursorInfo(output, &g_restore.OriginalCursor);

    // A buffer of our own, so that what the console showed before is there again afterwards.
    HANDLE own = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (own == INVALID_HANDLE_VALUE) own = output;
    g_restore.Own = own;
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (GetConsoleScreenBufferInfoEx(own, &info)) {
        for (std::size_t i = 0; i < TextPalette.size(); ++i)
            info.ColorTable[i] = RGB(TextPalette[i].R, TextPalette[i].G, TextPalette[i].B);
        // No scrolling: the buffer is as large as the window.
        const CONSOLE_SCREEN_BUFFER_INFOEX& shown =
            g_restore.HaveOriginalInfo ? g_restore.OriginalInfo : info;
        info.srWindow = shown.srWindow;
        info.dwSize.X = static_cast<SHORT>(shown.srWindow.Right - shown.srWindow.Left + 1);
        info.dwSize.Y = static_cast<SHORT>(shown.srWindow.Bottom - shown.srWindow.Top + 1);
        info.srWindow.Right = static_cast<SHORT>(info.dwSize.X - 1);
        info.srWindow.Bottom = static_cast<SHORT>(info.dwSize.Y - 1);
        info.srWindow.Left = info.srWindow.Top = 0;
        info.wAttributes = 0x07;
        SetBufferInfo(own, info);
    }
    g_restore.Armed = true;
    if (own != output) SetConsoleActiveScreenBuffer(own);
    // Keys (Ctrl+C among them, unprocessed), the mouse, resizes; no quick edit, which would take the mouse.
    SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
    const CONSOLE_CURSOR_INFO cursor{15, TRUE};  // the underline of the colour text mode
    SetConsoleCursorInfo(own, &cursor);

    g_restore.BreakPressed = false;
    g_restore.CloseRequested = false;
    g_restore.Active = this;
    SetConsoleCtrlHandler(OnControl, TRUE);
    if (!g_restore.HooksInstalled) {
        std::atexit(AtExit);
        g_restore.PreviousFilter = SetUnhandledExceptionFilter(OnCrash);
        std::signal(SIGABRT, OnAbort);
        g_restore.HooksInstalled = true;
    }
    // Pieces the font cannot show become their letters (K, D, T, L, S, B).
    PieceLetters = !FontShows(own, Style == PieceStyle::kBlocks ? L'\u2599' : L'\u265A');
    Started = true;
    Closing = false;
    FullRedraw = true;
    TakeResize();
    return true;
}

void ConsoleHost::Stop() {
    if (!Started) return;
    Started = false;
    SetConsoleCtrlHandler(OnControl, FALSE);
    const HANDLE own = g_restore.Own;
    // Our buffer blank before the console's own comes back: a console that does not repaint on the switch
    // (wine's on a terminal) is then left blank instead of showing the game.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (own != g_restore.Original && GetConsoleScreenBufferInfo(own, &info)) {
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD done = 0;
        FillConsoleOutputAttribute(own, 0x07, cells, COORD{0, 0}, &done);
        FillConsoleOutputCharacterW(own, L' ', cells, COORD{0, 0}, &done);
        SetConsoleCursorPosition(own, COORD{0, 0});
    }
    RestoreNow();
    if (own != g_restore.Original) CloseHandle(own);
    g_restore.Own = INVALID_HANDLE_VALUE;
    g_restore.Active = nullptr;
}

// --- Input ----------------------------------------------------------------------------------------

void ConsoleHost::TakeSignals(Platform& p) {
    if (g_restore.BreakPressed.exchange(false)) PushKey(p, 0, 0);  // Ctrl+Break
    if (g_restore.CloseRequested) Closing = true;
    if (Closing && p.Keys.Count == 0) PushKey(p, keys::ScanCodeOf('C'), keys::kCtrlC);
}

void ConsoleHost::ReadInput(Platform& p, int timeoutMs) {
    LastReadMs = Now();
    TakeSignals(p);
    if (WaitForSingleObject(g_restore.Input, static_cast<DWORD>(std::max(0, timeoutMs))) != WAIT_OBJECT_0)
        return;
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(g_restore.Input, &waiting) || waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (!ReadConsoleInputW(g_restore.Input, records, 64, &n)) return;
    for (DWORD i = 0; i < n; ++i) {
        const INPUT_RECORD& r = records[i];
        if (r.EventType == KEY_EVENT) {
            KeyPress key;
            if (!KeyPressOf(r.Event.KeyEvent, key)) continue;
            for (WORD repeat = std::max<WORD>(1, r.Event.KeyEvent.wRepeatCount); repeat > 0; --repeat)
                PushKey(p, key.ScanCode, key.CharCode);
        } else if (r.EventType == MOUSE_EVENT) {
            const MOUSE_EVENT_RECORD& m = r.Event.MouseEvent;
            if ((m.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) != 0) continue;
            const int column = m.dwMousePosition.X - OriginColumn + 1,
                      row = m.dwMousePosition.Y - OriginRow + 1;
            const bool inside = column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
            // The console's first, rightmost and second buttons are the driver's bits 0, 1 and 2.
            int buttons = static_cast<int>(m.dwButtonState & 7);
            buttons &= MouseButtons | (inside ? 7 : 0);  // a press beside the screen is none
            const int x = (std::clamp(column, 1, kScreenColumns) - 1) * 8;
            const int y = (std::clamp(row, 1, kScreenRows) - 1) * 8;
            if (buttons == MouseButtons && x == MouseX && y == MouseY) continue;
            // Motion alone leaves room in the driver's queue for the release that ends a drag.
            if (buttons == MouseButtons && p.Mouse.PendingCount > kMouseQueueSize / 2) continue;
            PushMouseState(p, x, y, buttons);
            MouseX = x;
            MouseY = y;
            MouseButtons = buttons;
        } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            TakeResize();
        }
    }
}

void ConsoleHost::TakeResize() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(g_restore.Own, &info)) return;
    Columns = info.srWindow.Right - info.srWindow.Left + 1;
    Rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    OriginColumn = info.srWindow.Left + std::max(0, (Columns - kScreenColumns) / 2);
    OriginRow = info.srWindow.Top + std::max(0, (Rows - kScreenRows) / 2);
    FullRedraw = true;
    TooSmallShown = false;
}

bool ConsoleHost::TooSmall() const {
    return Columns < kScreenColumns || Rows < kScreenRows;
}

void ConsoleHost::ShowTooSmall() {
    if (TooSmallShown) return;
    TooSmallShown = true;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(g_restore.Own, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(g_restore.Own, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(g_restore.Own, 0x07, cells, COORD{0, 0}, &done);
    wchar_t first[80];
    std::swprintf(first, 80, L"Die Konsole ist zu klein: %d \u00D7 %d.", Columns, Rows);
    const wchar_t* lines[] = {first, L"Bitte auf mindestens 80 \u00D7 25 Zeichen vergr\u00F6\u00DFern.",
                              L"(Please enlarge the console window to 80 x 25 or more.)"};
    const SHORT top = static_cast<SHORT>(info.srWindow.Top + std::max(0, Rows / 2 - 1));
    for (SHORT i = 0; i < 3; ++i) {
        const DWORD length =
            static_cast<DWORD>(std::min<std::size_t>(wcslen(lines[i]), ToSize(std::max(1, Columns))));
        WriteConsoleOutputCharacterW(g_restore.Own, lines[i], length,
                                     COORD{info.srWindow.Left, static_cast<SHORT>(top + i)}, &done);
    }
    SetConsoleCursorPosition(g_restore.Own, COORD{info.srWindow.Left, info.srWindow.Top});
}

void ConsoleHost::WaitWhileTooSmall(Platform& p) {
    // Ctrl+C and Ctrl+Break must reach the program even now: it stops waiting for them.
    while (Started && TooSmall() && p.Keys.Count == 0) {
        ShowTooSmall();
        ReadInput(p, 200);
    }
}

void ConsoleHost::Pump(Platform& p) {
    if (!Started) return;
    if (TooSmall()) {
        WaitWhileTooSmall(p);
        return;
    }
    // A busy program polls far more often than anyone can type.
    if (Now() - LastReadMs < kReadIntervalMs) return;
    ReadInput(p, 0);
}

void ConsoleHost::Idle(Platform& p, int maxMs) {
    if (!Started) return;
    if (TooSmall()) {
        WaitWhileTooSmall(p);
        return;
    }
    Present(p);
    int timeout = maxMs;
    if (PaintPending)
        timeout = std::min<int>(
            timeout, static_cast<int>(std::max<std::int64_t>(0, LastPaintMs + kPaintIntervalMs - Now())));
    ReadInput(p, timeout);
}

// --- Output ---------------------------------------------------------------------------------------

void ConsoleHost::Paint(const Platform& p) {
    const Font& font = p.Video.Loaded;
    // New glyphs (loaded, or the built-in font back): the cells that show them change.
    if (TakeGlyphs(Glyphs, p)) FullRedraw = true;
    if (FullRedraw) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(g_restore.Own, &info)) {
            const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
            DWORD done = 0;
            FillConsoleOutputCharacterW(g_restore.Own, L' ', cells, COORD{0, 0}, &done);
            FillConsoleOutputAttribute(g_restore.Own, 0x07, cells, COORD{0, 0}, &done);
        }
        for (Shown& s : Screen) s.Valid = false;
    }
    FullRedraw = false;
    // The rows that changed, each written whole: one call a row keeps a repaint cheap.
    for (int row = 1; row <= kScreenRows; ++row) {
        bool changed = false;
        Indexed<CHAR_INFO, kScreenColumns> line{};
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell cell = p.Screen.At(column, row);
            Shown& shown = Screen[(row - 1) * kScreenColumns + column - 1];
            if (!shown.Valid || !(shown.Value == cell)) changed = true;
            shown.Value = cell;
            shown.Valid = true;
            TerminalCell t =
                TerminalCellOf(cell, font, PieceLetters ? PieceStyle::kFigures : Style, Glyphs.Loaded, false);
            if (PieceLetters && IsChessFigure(t.Char))
                t = TerminalCellOf(cell, font, PieceStyle::kFigures, Glyphs.Loaded, true);
            CHAR_INFO& c = line[column - 1];
            c.Char.UnicodeChar = static_cast<WCHAR>(t.Char);
            c.Attributes = AttributeOf(t);
        }
        if (!changed) continue;
        SMALL_RECT target{static_cast<SHORT>(OriginColumn), static_cast<SHORT>(OriginRow + row - 1),
                          static_cast<SHORT>(OriginColumn + kScreenColumns - 1),
                          static_cast<SHORT>(OriginRow + row - 1)};
        WriteConsoleOutputW(g_restore.Own, line.data(), COORD{kScreenColumns, 1}, COORD{0, 0}, &target);
    }
    const TextScreen& s = p.Screen;
    const int cursorColumn = std::clamp(s.CursorColumn, 1, kScreenColumns);
    const int cursorRow = std::clamp(s.CursorRow, 1, kScreenRows);
    if (cursorColumn != ShownCursorColumn || cursorRow != ShownCursorRow)
        SetConsoleCursorPosition(g_restore.Own, COORD{static_cast<SHORT>(OriginColumn + cursorColumn - 1),
                                                      static_cast<SHORT>(OriginRow + cursorRow - 1)});
    ShownCursorColumn = cursorColumn;
    ShownCursorRow = cursorRow;
}

void ConsoleHost::Present(const Platform& p) {
    if (!Started) return;
    if (TooSmall()) {
        ShowTooSmall();
        return;
    }
    const std::int64_t now = Now();
    if (!FullRedraw && now - LastPaintMs < kPaintIntervalMs) {
        PaintPending = true;
        return;
    }
    PaintPending = false;
    LastPaintMs = now;
    Paint(p);
}

// --- Speaker --------------------------------------------------------------------------------------

void ConsoleHost::Tone(Platform& p, int hertz) {
    (void)p;
    ToneHertz = hertz;
}

void ConsoleHost::Silence(Platform& p) {
    (void)p;
    ToneHertz = 0;
}

void ConsoleHost::Sleep(Platform& p, int milliseconds) {
    (void)p;
    const std::int64_t start = Now();
    // Beep's range is 37 to 32767 Hz; it fails where there is no sound, and returns early on some systems.
    if (ToneHertz >= 37 && ToneHertz <= 32767)
        Beep(static_cast<DWORD>(ToneHertz), static_cast<DWORD>(milliseconds));
    const std::int64_t left = milliseconds - (Now() - start);
    if (left > 0) ::Sleep(static_cast<DWORD>(left));
}

}  // namespace velmarik
