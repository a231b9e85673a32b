#include "hosts/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <span>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "hosts/terminal_restore.h"
#include "platform/keys.h"

namespace velmarik {

namespace {

constexpr int kPaintIntervalMs = 16;  // about 60 repaints a second at most
constexpr int kReadIntervalMs = 1;
constexpr int kEscapeDelayMs = 25;  // an Esc with nothing after it for this long is the Escape key
constexpr std::size_t kMaxPending = 4096;
// The largest screen ncurses is let keep. It holds some 80 bytes a cell (three screens of wide cells), so a
// terminal of 10000 x 10000 would cost it 8 GB for a game that draws 80 x 25 and its frame; a terminal
// larger than this plays in its top left part of this size.
constexpr int kLargestColumns = 512;
constexpr int kLargestRows = 256;

// Mouse reports: button presses and releases (1000), motion while a button is down (1002), in the SGR
// encoding (1006) that has no limit on the column.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Alt and Meta as an Esc before the key (1036 for Meta, 1039 for Alt): xterm otherwise sets the eighth
// bit, which a UTF-8 locale turns into a character such as U+00E2. The terminal's own setting is saved
// (XTSAVE) and put back (XTRESTORE) on the way out; the reset before it is for terminals that know the
// modes but not the saving, where off is the default.
constexpr const char* kMetaOn = "\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h";
constexpr const char* kMetaOff = "\x1b[?1036l\x1b[?1039l\x1b[?1036r\x1b[?1039r";

std::string TermName() {
    const char* term = std::getenv("TERM");
    return term != nullptr ? term : "";
}

// A capability that tigetstr found as a string; nullptr for none ((char*)-1 is how tigetstr says the
// capability is no string).
const char* Capability(const char* name) {
    const char* text = tigetstr(const_cast<char*>(name));
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return text == reinterpret_cast<const char*>(-1) ? nullptr : text;
}

// A terminal that says it has true colour (COLORTERM) under a terminal type whose description does not
// (xterm-256color, tmux-256color): the same type's direct-colour description, when the system has one,
// gives exact colours.
std::string DirectColourVariant() {
    const char* term = std::getenv("TERM");
    const char* colourTerm = std::getenv("COLORTERM");
    if (term == nullptr || colourTerm == nullptr) return "";
    if (std::strcmp(colourTerm, "truecolor") != 0 && std::strcmp(colourTerm, "24bit") != 0) return "";
    const std::string type = term;
    if (type.find("direct") != std::string::npos) return "";
    const std::string base = type.substr(0, type.find('-'));
    if (base != "xterm" && base != "tmux") return "";
    return base + "-direct";
}

std::int64_t Now() {
    return MonotonicMs();
}

// Straight to the terminal, past stdio's buffer (which ncurses does not flush): a mode switched on must
// reach the terminal now, not when the program ends.
void WriteToTerminal(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(STDOUT_FILENO, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= ToSize(n);
    }
}

// Whether the size ncurses takes at its start is one the host keeps: LINES and COLUMNS where they are set,
// else the terminal's own. ncurses would set up a screen of any size it is given (or fail on one too large
// for it, as if the terminal type were unknown).
bool StartSizeKept() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
    const auto kept = [](const char* name, int own, int largest) {
        if (const char* text = std::getenv(name); text != nullptr) {
            char* end = nullptr;
            errno = 0;
            const long value = std::strtol(text, &end, 10);
            if (end != text && (value > 0 || errno != 0)) return errno == 0 && value <= largest;
        }
        return own <= largest;
    };
    return kept("COLUMNS", size.ws_col, kLargestColumns) && kept("LINES", size.ws_row, kLargestRows);
}

}  // namespace

TerminalHost::TerminalHost(PieceStyle style) : Style(style) {
    for (auto& row : Pairs) row.fill(-1);
    Pending.reserve(kMaxPending);  // reading input never allocates
}

TerminalHost::~TerminalHost() {
    Stop();
}

bool TerminalHost::Start(std::string& error) {
    if (Started) return true;
    if (terminal_restore::ActiveHost() != nullptr) {
        error = "another terminal host is running";
        return false;
    }
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        error = "standard input and output must be a terminal";
        return false;
    }
    std::setlocale(LC_ALL, "");
    Unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!terminal_restore::SaveModes()) {
        error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
        return false;
    }
    // Before ncurses starts, so that ncurses leaves SIGWINCH and the ending signals to us.
    terminal_restore::InstallHandlers();

    // A size beyond the largest kept is passed over: the screen starts at the terminal type's size and takes
    // the terminal's own, bounded, at once below (TakeResize).
    use_env(StartSizeKept());
    SCREEN* screen = nullptr;
    const std::string direct = DirectColourVariant();
    if (!direct.empty()) screen = newterm(direct.c_str(), stdout, stdin);
    if (screen == nullptr) screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        terminal_restore::RestorePreviousHandlers();
        error = "unknown terminal type '" + TermName() + "'";
        return false;
    }
    set_term(screen);
    // A screen drawn cell by cell needs a terminal that can place its cursor (not a dumb one).
    if (Capability("cup") == nullptr) {
        endwin();
        delscreen(screen);
        terminal_restore::RestorePreviousHandlers();
        error = "the terminal type '" + TermName() + "' cannot place the cursor";
        return false;
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        Colours = COLORS;
    } else {
        Colours = 0;
    }

    terminal_restore::ClearReset();
    terminal_restore::AppendReset(kMouseOff);
    terminal_restore::AppendReset(kMetaOff);
    terminal_restore::AppendReset(Capability("sgr0"));
    terminal_restore::AppendReset(Capability("cnorm"));
    terminal_restore::AppendReset(Capability("rmcup"));
    terminal_restore::Arm(this);

    terminal_restore::HoldStderr();
    std::fflush(stdout);
    WriteToTerminal(kMouseOn);
    WriteToTerminal(kMetaOn);
    Started = true;
    FullRedraw = true;
    TakeResize();
    return true;
}

void TerminalHost::Stop() {
    if (!Started) return;
    Started = false;
    WriteToTerminal(kMouseOff);  // the Alt modes go back with the rest of the reset below
    // The program has left its screen: a terminal without an alternate screen is left blank, as the text
    // mode set afresh leaves it.
    attrset(A_NORMAL);
    erase();
    refresh();
    curs_set(1);
    endwin();
    delscreen(set_term(nullptr));
    std::fflush(stderr);
    terminal_restore::RestoreNow();
    terminal_restore::ReleaseStderr();
    terminal_restore::RestorePreviousHandlers();
    terminal_restore::Release();
}

// --- Input ----------------------------------------------------------------------------------------

void TerminalHost::ReadInput(Platform& p, int timeoutMs) {
    const std::int64_t now = Now();
    LastReadMs = now;
    if (!HungUp) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, std::max(0, timeoutMs)) > 0) {
            std::uint8_t buffer[512];
            ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0) {
                std::size_t room = kMaxPending - std::min(kMaxPending, Pending.size());
                Pending.insert(Pending.end(), buffer, buffer + std::min(room, ToSize(n)));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                HungUp = true;  // the terminal is gone
            }
        }
    }
    std::size_t at = 0;
    while (at < Pending.size()) {
        // An unfinished sequence is completed by what arrives within the escape delay, or taken as it
        // stands after it.
        const bool more = IncompleteSinceMs < 0 || Now() - IncompleteSinceMs < kEscapeDelayMs;
        TerminalEvent e;
        std::size_t taken = DecodeTerminalInput(std::span(Pending).subspan(at), more, e);
        if (taken == 0) {
            if (IncompleteSinceMs < 0) IncompleteSinceMs = Now();
            break;
        }
        IncompleteSinceMs = -1;
        at += taken;
        Deliver(p, e);
    }
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(at));
    if (HungUp && p.Keys.Count == 0) {
        // Nobody can answer any more: Ctrl+C ends whatever the program waits for.
        PushKey(p, keys::ScanCodeOf('C'), keys::kCtrlC);
    }
}

bool TerminalHost::QuitKeyWaiting(const Platform& p) const {
    if (HungUp) return true;
    for (int i = 0; i < p.Keys.Count; ++i) {
        const KeyPress k = p.Keys.Queue[(p.Keys.Head + i) % kKeyQueueSize];
        if ((k.ScanCode == 0 && k.CharCode == 0) || k.CharCode == keys::kCtrlC) return true;
    }
    return false;
}

void TerminalHost::Deliver(Platform& p, const TerminalEvent& e) {
    if (terminal_restore::Resized()) TakeResize();
    if (TooSmall()) {
        // Nothing of the game can be seen: what is typed now would be played blind. Only Ctrl+C and
        // Ctrl+Break go through, and a mouse button let go; the rest is dropped with the tone.
        const bool quit = e.Kind == TerminalEvent::Type::kKey &&
                          ((e.ScanCode == 0 && e.CharCode == 0) || e.CharCode == keys::kCtrlC);
        const bool release = e.Kind == TerminalEvent::Type::kMouse && !e.Pressed;
        if (!quit && !release) {
            if (e.Kind != TerminalEvent::Type::kNone) Tone(p, 0);
            return;
        }
    }
    if (e.Kind == TerminalEvent::Type::kKey) {
        PushKey(p, e.ScanCode, e.CharCode);
    } else if (e.Kind == TerminalEvent::Type::kMouse) {
        DeliverMouse(p, e);
    }
}

void TerminalHost::DeliverMouse(Platform& p, const TerminalEvent& e) {
    const int column = e.Column - OriginColumn, row = e.Row - OriginRow;
    const bool inside = column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
    const int x = (std::clamp(column, 1, kScreenColumns) - 1) * 8;
    const int y = (std::clamp(row, 1, kScreenRows) - 1) * 8;
    int buttons = MouseButtons;
    if (e.Pressed) {
        const int bit = 1 << e.Button;
        if (!inside && (MouseButtons & bit) == 0) return;  // a press beside the screen
        buttons |= bit;
    } else {
        buttons = e.Button < 0 ? 0 : buttons & ~(1 << e.Button);
        // A release elsewhere than the last report moved the pointer there with the button still down.
        if ((MouseButtons & 1) != 0 && (x != MouseX || y != MouseY)) PushMouseState(p, x, y, MouseButtons);
    }
    if (buttons == MouseButtons && x == MouseX && y == MouseY) return;
    // Leave room in the driver's queue for the release that ends a long drag.
    if (e.Pressed && buttons == MouseButtons && p.Mouse.PendingCount > kMouseQueueSize - 4) return;
    PushMouseState(p, x, y, buttons);
    MouseX = x;
    MouseY = y;
    MouseButtons = buttons;
}

void TerminalHost::TakeResize() {
    terminal_restore::ClearResized();
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(std::min<int>(size.ws_row, kLargestRows), std::min<int>(size.ws_col, kLargestColumns));
    OriginColumn = std::max(0, (COLS - kScreenColumns) / 2);
    OriginRow = std::max(0, (LINES - kScreenRows) / 2);
    FullRedraw = true;
    TooSmallShown = false;
}

bool TerminalHost::TooSmall() const {
    return COLS < kScreenColumns || LINES < kScreenRows;
}

void TerminalHost::ShowTooSmall() {
    if (TooSmallShown) return;
    TooSmallShown = true;
    attrset(A_NORMAL);
    erase();
    char line[160];
    std::snprintf(
        line, sizeof line,
        Unicode ? "Das Terminal ist zu klein: %d \u00D7 %d." : "Das Terminal ist zu klein: %d x %d.", COLS,
        LINES);
    const char* lines[] = {line,
                           Unicode ? "Bitte auf mindestens 80 \u00D7 25 Zeichen vergr\u00F6\u00DFern."
                                   : "Bitte auf mindestens 80 x 25 Zeichen vergroessern.",
                           "(Please enlarge the terminal to 80 x 25 or more.)"};
    const int top = std::max(0, LINES / 2 - 1);
    for (int i = 0; i < 3; ++i) mvaddnstr(top + i, 0, lines[i], COLS);
    move(0, 0);
    refresh();
}

void TerminalHost::WaitWhileTooSmall(Platform& p) {
    // Ctrl+C and Ctrl+Break must reach the program even now: it stops waiting for them.
    while (Started && TooSmall() && !QuitKeyWaiting(p)) {
        ShowTooSmall();
        ReadInput(p, 200);
        if (terminal_restore::Resized()) TakeResize();
    }
}

void TerminalHost::Pump(Platform& p) {
    if (!Started) return;
    if (terminal_restore::Resized()) TakeResize();
    if (TooSmall()) {
        WaitWhileTooSmall(p);
        return;
    }
    // A busy program polls far more often than a terminal can type.
    if (Now() - LastReadMs < kReadIntervalMs && IncompleteSinceMs < 0) return;
    ReadInput(p, 0);
}

void TerminalHost::Idle(Platform& p, int maxMs) {
    if (!Started) return;
    if (terminal_restore::Resized()) TakeResize();
    if (TooSmall()) {
        WaitWhileTooSmall(p);
        return;
    }
    // The program waits for the user: the user must see what it waits on.
    ShowNow(p);
    int timeout = maxMs;
    const std::int64_t now = Now();
    if (IncompleteSinceMs >= 0)
        timeout = std::min<int>(
            timeout, static_cast<int>(std::max<std::int64_t>(0, IncompleteSinceMs + kEscapeDelayMs - now)));
    ReadInput(p, timeout);
}

// --- Output ---------------------------------------------------------------------------------------

int TerminalHost::PairOf(int foreground, int background) {
    int& pair = Pairs[foreground][background];
    if (pair < 0) {
        if (Colours < 8) {
            pair = 0;
        } else {
            pair = alloc_pair(TerminalColour(foreground, Colours), TerminalColour(background, Colours));
            if (pair < 0) pair = 0;
        }
    }
    return pair;
}

void TerminalHost::Paint(const Platform& p) {
    const Font& font = p.Video.Loaded;
    // New glyphs (loaded, or the built-in font back): the cells that show them change.
    if (TakeGlyphs(Glyphs, p)) FullRedraw = true;
    if (FullRedraw) {
        attrset(A_NORMAL);
        erase();
        for (Shown& s : Screen) s.Valid = false;
    }
    bool drew = FullRedraw;
    FullRedraw = false;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell cell = p.Screen.At(column, row);
            Shown& shown = Screen[(row - 1) * kScreenColumns + column - 1];
            if (shown.Valid && shown.Value == cell) continue;
            shown.Value = cell;
            shown.Valid = true;
            drew = true;
            const TerminalCell t = TerminalCellOf(cell, font, Style, Glyphs.Loaded, !Unicode);
            attr_t attrs = t.Blink ? A_BLINK : A_NORMAL;
            int fg = t.Foreground, bg = t.Background;
            char32_t ch = t.Char;
            if (Colours > 0 && Colours < 16) {
                // Eight colours have no bright backgrounds: a solid band of one (the dark-grey frames, the
                // white of block-art pieces) is a full block in the bright foreground that bold gives.
                if (bg >= 8 && bg == fg && ch == U' ' && Unicode) ch = U'\u2588';
                if (fg >= 8) attrs |= A_BOLD;
                bg &= 7;
            }
            int pair = PairOf(fg, bg);
            if (Colours == 0 && (bg & 7) != 0 && bg != fg) attrs |= A_REVERSE;
            wchar_t text[3] = {static_cast<wchar_t>(ch), static_cast<wchar_t>(TextPresentationSelector(ch)),
                               0};
            cchar_t cc;
            setcchar(&cc, text, attrs, 0, &pair);
            mvadd_wch(OriginRow + row - 1, OriginColumn + column - 1, &cc);
        }
    }
    const TextScreen& s = p.Screen;
    const int cursorColumn = std::clamp(s.CursorColumn, 1, kScreenColumns);
    const int cursorRow = std::clamp(s.CursorRow, 1, kScreenRows);
    move(OriginRow + cursorRow - 1, OriginColumn + cursorColumn - 1);
    if (drew || cursorColumn != ShownCursorColumn || cursorRow != ShownCursorRow) refresh();
    ShownCursorColumn = cursorColumn;
    ShownCursorRow = cursorRow;
}

void TerminalHost::Present(const Platform& p) {
    if (!Started) return;
    if (terminal_restore::Resized()) TakeResize();
    if (TooSmall()) {
        ShowTooSmall();
        return;
    }
    const std::int64_t now = Now();
    if (!FullRedraw && now - LastPaintMs < kPaintIntervalMs) return;
    LastPaintMs = now;
    Paint(p);
}

void TerminalHost::ShowNow(const Platform& p) {
    if (!Started) return;
    if (terminal_restore::Resized()) TakeResize();
    if (TooSmall()) {
        ShowTooSmall();
        return;
    }
    LastPaintMs = Now();
    Paint(p);
}

void TerminalHost::Sleep(Platform& p, int milliseconds) {
    // A pause is there for the user to read what led to it (a failed save's message): it is shown first.
    ShowNow(p);
    Host::Sleep(p, milliseconds);
}

void TerminalHost::Tone(Platform& p, int hertz) {
    (void)p, (void)hertz;
    if (!Started) return;
    ssize_t ignored = write(STDOUT_FILENO, "\a", 1);
    (void)ignored;
}

}  // namespace velmarik
