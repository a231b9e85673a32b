// The measuring commands of the command line: they read their arguments, run the rules' perft, the search's
// bench or the PGN reader's replay, and print. Messages are English: the command line is not the game's
// screen.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace velmarik::cli {

// The program's usage, one line per form of the command line.
void PrintUsage(std::FILE* out);

// velmarik perft DEPTH [FEN]: the count per root move and the total; returns the exit code (2 for bad
// arguments).
int RunPerftCommand(std::span<const std::string_view> args);

// velmarik bench [DEPTH]: one line per bench position and the node total; returns the exit code.
int RunBenchCommand(std::span<const std::string_view> args);

// velmarik pgn FILE: one line per game, then a summary; 0 when every game is sound, 1 when one is not, 2
// for a wrong call or a file that cannot be read.
int RunPgnCommand(std::span<const std::string_view> args);

}  // namespace velmarik::cli
