// Reads the command line and wires one host to the program.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "files/pgn_reader.h"
#include "rules/perft.h"
#include "search/bench.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "perft") return velmarik::RunPerftCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "bench") return velmarik::RunBenchCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "pgn") return velmarik::RunPgnCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "--uci") return velmarik::RunUci();
    if (!args.empty() && args[0] == "--window") return velmarik::RunGame(velmarik::HostKind::kWindow);
    if (!args.empty() && args[0] != "--terminal") {
        std::fprintf(stderr,
                     "Aufruf: velmarik [--terminal | --window | --uci | perft TIEFE [FEN] | bench [TIEFE] | "
                     "pgn DATEI]\n");
        return 2;
    }
    return velmarik::RunGame(velmarik::HostKind::kTerminal);
}
