// Giving the terminal back on every way out: the host's Stop, exit, and the signals that end a program. A
// signal handler may call only async-signal-safe functions and reach only static storage, so the terminal's
// modes and the bytes that reset it are prepared here while the host runs, once per process.
#pragma once

namespace velmarik {

class TerminalHost;

namespace terminal_restore {

// The host that holds the terminal, or nullptr.
TerminalHost* ActiveHost();

// Keeps the terminal's modes as they are now, to be put back; false, with errno, when they cannot be read.
bool SaveModes();
// Our handlers for a resize and for the signals that end a program, the ones before kept; a signal the
// program was started to ignore (SIGHUP under nohup) stays ignored.
void InstallHandlers();
// The handlers that were there before InstallHandlers.
void RestorePreviousHandlers();

// The bytes that reset the terminal, gathered before Arm: the handler cannot ask terminfo. A text that
// does not fit, or nullptr, is left out.
void ClearReset();
void AppendReset(const char* text);

// From now on `host` holds the terminal: exit and the ending signals give it back (exit through the host's
// Stop).
void Arm(TerminalHost* host);
// Gives the terminal back now, once: the reset bytes, the saved modes, the real standard error.
void RestoreNow();
// After RestoreNow: no host holds the terminal.
void Release();

// What the program writes to standard error while the host has the screen would be lost with it: it is
// kept in a temporary file (which a file size limit or a full disk leaves empty), and written to the real
// standard error once the terminal is back.
void HoldStderr();
void ReleaseStderr();

// A resize arrived since the last TakeResize.
bool Resized();
void ClearResized();

}  // namespace terminal_restore
}  // namespace velmarik
