#include "app/game.h"

#include <cstdio>

#include "display/layout.h"

namespace velmarik {

int RunGame(HostKind) {
    std::puts(
        "Velmarik 5.01: das Spiel am Bildschirm ist noch im Bau.\n"
        "Schon da: velmarik --uci (UCI-Engine), velmarik perft TIEFE [FEN], velmarik bench [TIEFE]");
    return 0;
}

void StopProgram(Program& program) {
    LeaveProgram(program.Machine);
}

int RunGame(Platform& platform, Host& host, const GameOptions& options) {
    (void)options;
    AttachHost(platform, &host);
    Program program(platform, host);
    StopProgram(program);
    return 0;
}

}  // namespace velmarik
