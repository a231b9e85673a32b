/*
 * Keeps one static record of the saved terminal modes, the reset bytes and the real standard
 * error, so that normal code, the exit hook and a signal handler can all undo the host's changes
 * through RestoreNow. SaveModes and AppendReset fill the record before Arm raises its flag; the
 * first way out clears the flag, and later calls find nothing to do. ReleaseStderr belongs after
 * RestoreNow, since it copies the held text to whatever standard error then is.
 */
#include "hosts/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/terminal.h"
#include "platform/open_file.h"

namespace velmarik::terminal_restore {

namespace {

// The one record a signal handler can reach.
struct TerminalRestore {
    // Volatile sig_atomic_t, because a handler may read or write these flags in the middle of
    // other code.
    volatile std::sig_atomic_t Armed = 0;
    volatile std::sig_atomic_t Resized = 0;
    termios Saved{};
    char Reset[256] = {};
    std::size_t ResetLength = 0;
    TerminalHost* Active = nullptr;
    bool ExitHookInstalled = false;
    int SavedStderr = -1;
    File HeldStderr;
};
TerminalRestore g_restore;

constexpr std::array<int, 9> kEndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                            SIGSEGV, SIGBUS, SIGFPE, SIGILL};
std::array<struct sigaction, kEndingSignals.size()> g_previousActions{};
struct sigaction g_previousWinch {};

// The terminal back, then the signal as it was handled before: by default it ends the program, and a
// handler installed before ours (a sanitizer's report of a crash) still runs.
void OnEndingSignal(int sig) {
    // The calls in RestoreNow may change errno, which the interrupted code may still read.
    int saved = errno;
    RestoreNow();
    errno = saved;
    bool chained = false;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (kEndingSignals[i] != sig) continue;
        sigaction(sig, &g_previousActions[i], nullptr);
        chained = true;
    }
    if (!chained) signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one is delivered on return, under
    // the action just put back: with the default, SIGTERM ends the process and the parent sees a
    // death by signal.
    raise(sig);
}

void OnResize(int) {
    g_restore.Resized = 1;
}

void AtExit() {
    if (g_restore.Active != nullptr) g_restore.Active->Stop();
    RestoreNow();
}

}  // namespace

TerminalHost* ActiveHost() {
    return g_restore.Active;
}

bool SaveModes() {
    return tcgetattr(STDIN_FILENO, &g_restore.Saved) == 0;
}

// Pair with RestorePreviousHandlers: a second call in a row would record our own handlers as the
// previous ones.
void InstallHandlers() {
    // Our own resize handler before ncurses starts, so that ncurses leaves SIGWINCH to us.
    struct sigaction winch {};
    winch.sa_handler = OnResize;
    sigemptyset(&winch.sa_mask);
    sigaction(SIGWINCH, &winch, &g_previousWinch);

    // The ending signals too: ncurses would otherwise put in handlers of its own that end the program
    // with another exit status.
    struct sigaction ending {};
    ending.sa_handler = OnEndingSignal;
    sigemptyset(&ending.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], &ending, &g_previousActions[i]);
        if (g_previousActions[i].sa_handler == SIG_IGN)
            sigaction(kEndingSignals[i], &g_previousActions[i], nullptr);
    }
}

void RestorePreviousHandlers() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        sigaction(kEndingSignals[i], &g_previousActions[i], nullptr);
    sigaction(SIGWINCH, &g_previousWinch, nullptr);
}

void ClearReset() {
    g_restore.ResetLength = 0;
}

void AppendReset(const char* text) {
    if (text == nullptr) return;
    std::size_t n = std::strlen(text);
    // One byte stays free: with 250 gathered, a text of 5 goes in and one of 6 is left out whole,
    // so no sequence is cut in half.
    if (g_restore.ResetLength + n >= sizeof g_restore.Reset) return;
    std::memcpy(g_restore.Reset + g_restore.ResetLength, text, n);
    g_restore.ResetLength += n;
}

void Arm(TerminalHost* host) {
    g_restore.Active = host;
    g_restore.Armed = 1;
    // A registration with atexit cannot be taken back, so a second Arm in the same process must
    // not add another.
    if (!g_restore.ExitHookInstalled) {
        std::atexit(AtExit);
        g_restore.ExitHookInstalled = true;
    }
}

void RestoreNow() {
    if (g_restore.Armed == 0) return;
    g_restore.Armed = 0;
    ssize_t ignored = write(STDOUT_FILENO, g_restore.Reset, g_restore.ResetLength);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.Saved);
    if (g_restore.SavedStderr >= 0) {
        dup2(g_restore.SavedStderr, STDERR_FILENO);
        close(g_restore.SavedStderr);
        g_restore.SavedStderr = -1;
    }
}

void Release() {
    g_restore.Active = nullptr;
}

void HoldStderr() {
    std::fflush(stderr);
    g_restore.HeldStderr = File(std::tmpfile());
    if (g_restore.HeldStderr == nullptr) return;
    g_restore.SavedStderr = dup(STDERR_FILENO);
    if (g_restore.SavedStderr < 0 || dup2(g_restore.HeldStderr.Fd(), STDERR_FILENO) < 0) {
        if (g_restore.SavedStderr >= 0) close(g_restore.SavedStderr);
        g_restore.SavedStderr = -1;
        g_restore.HeldStderr.Close();
    }
}

void ReleaseStderr() {
    if (g_restore.HeldStderr == nullptr) return;
    std::fflush(stderr);
    std::FILE* held = g_restore.HeldStderr.Stream("w+b");
    // The descriptor shares its file offset with standard error and so stands at the end of the
    // held text.
    std::rewind(held);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, held)) > 0) std::fwrite(buffer, 1, n, stderr);
    std::fflush(stderr);
    g_restore.HeldStderr.Close();
}

bool Resized() {
    return g_restore.Resized != 0;
}

void ClearResized() {
    g_restore.Resized = 0;
}

}  // namespace velmarik::terminal_restore
