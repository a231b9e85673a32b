// Reads the command line and wires one host to the program.
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "cli/commands.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        // Until the game runs on a real screen, the program without arguments says how it is called.
        velmarik::cli::PrintUsage(stdout);
        return 0;
    }
    const std::span<const std::string_view> rest{args.begin() + 1, args.end()};
    if (args[0] == "perft") return velmarik::cli::RunPerftCommand(rest);
    if (args[0] == "bench") return velmarik::cli::RunBenchCommand(rest);
    if (args[0] == "--uci") return velmarik::RunUci();
    if (args[0] == "--window") return velmarik::RunGame(velmarik::HostKind::kWindow);
    if (args[0] == "--terminal") return velmarik::RunGame(velmarik::HostKind::kTerminal);
    velmarik::cli::PrintUsage(stderr);
    return 2;
}
