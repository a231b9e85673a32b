#include "app/game.h"

#include <cstdio>

namespace velmarik {

int RunGame(HostKind) {
    std::puts(
        "Velmarik 5.01: das Spiel am Bildschirm ist noch im Bau.\n"
        "Schon da: velmarik --uci (UCI-Engine), velmarik perft TIEFE [FEN], velmarik bench [TIEFE]");
    return 0;
}

}  // namespace velmarik
