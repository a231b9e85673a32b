// The interactive program: start, main loop and game modes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/program.h"
#include "input/entry.h"

namespace velmarik {

enum class HostKind { kTerminal, kWindow };

// Until the terminal and window hosts are wired to the game, says what already runs.
int RunGame(HostKind host);

struct GameOptions {
    std::string ExecutablePath;             // where to look for the book beside the program
    std::optional<std::uint32_t> BookSeed;  // a fixed seed for the book's choice (tests); else the time
};

// Runs the program on the host until Quit, Ctrl-C or Ctrl-Break; returns the exit code.
int RunGame(Platform& platform, Host& host, const GameOptions& options);

// Every way out runs this once: the game log is closed and the screen restored for the system.
void StopProgram(Program& program);

}  // namespace velmarik
