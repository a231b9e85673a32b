// The interactive program: start, main loop and game modes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/program.h"
#include "files/pgn_reader.h"
#include "input/entry.h"

namespace velmarik {

struct GameOptions {
    std::string ExecutablePath;             // where to look for the book beside the program
    std::optional<std::uint32_t> BookSeed;  // a fixed seed for the book's choice (tests); else the time
    std::string BookPath;                   // this book instead of the one found by the usual search (tests)
    // The game log, already opened by the caller (OpenGameLogForRun) before its host took the screen
    // over; RunGame starts it, takes it over and closes it. Without one RunGame creates it first thing.
    GameLog* Log = nullptr;
    // A game to take up again instead of the first new game (--resume), read before the host started;
    // the game log then goes on after a separator line instead of starting afresh.
    const PgnGameToResume* Resume = nullptr;
    // --nps: the search held to this many nodes a second by waiting; 0 for no limit.
    std::uint32_t NodesPerSecond = 0;
};

// Creates partie.txt in the working directory. False with a message fit for the terminal in error: the
// program does not start without its log.
bool CreateGameLogForRun(GameLog& log, std::string& error);
// Only opens it, leaving the last game's log as it is until RunGame starts the new one: a host that then
// fails to start abandons it (AbandonGameLog) and nothing is lost.
bool OpenGameLogForRun(GameLog& log, std::string& error);

// Runs the program on the host until Quit, Ctrl-C or Ctrl-Break; returns the exit code. A start that fails
// (the log cannot be started) returns 1 with its message in startFailure, for the caller to say once its
// host has given the terminal back: said while the host holds the screen, it could be lost. Without
// startFailure the message goes to standard error at once.
int RunGame(Platform& platform, Host& host, const GameOptions& options, std::string* startFailure = nullptr);

// The start after the game log exists: the glyphs, StartUp and the first new game on a fully drawn screen
// (and on it the game to resume, if any) with both clocks shown. RunGame and the tests that run the whole
// program start it with this.
void StartProgram(Program& program, const GameOptions& options);
// The main loop until Quit, Ctrl-C or Ctrl-Break, then StopProgram.
void RunMainLoop(Program& program);
// Once, before the first game: mouse, attack table, switches and book. The game log is created before
// it, ahead of anything drawn, since the program does not start without it.
void StartUp(Program& program, const GameOptions& options);
// A new game from the initial position; the switches and the time settings stay. Draws the whole screen
// when FullRedraw is set.
void NewGame(Program& program);
// The mode a new game begins in: the program's turn under AutoPlay, else the player's.
[[nodiscard]] GameMode FirstMode(const GameState& game);
// After a line was read and its immediate commands done: what is left of it is carried out; without a
// line the player is asked again.
[[nodiscard]] GameMode ModeAfterEntry(const InputState& input);
// Waits for a line at the move prompt and handles what must act at once.
[[nodiscard]] NextMode PlayerTurn(Program& program);
// One pass of the main loop, its transition table: the procedure of the GameMode, which names the next
// one, then the side-to-move marker.
[[nodiscard]] EntryResult RunGameMode(Program& program);
// The log line for the program's move just played (GameHistory slot 0).
void WriteGameLogLine(Program& program);

// Every way out runs this once: the game log is closed and, after Quit, the screen restored for the
// system; the cursor ends at column 1, row 25.
void StopProgram(Program& program);

}  // namespace velmarik
