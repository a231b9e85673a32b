#include "app/game.h"

#include <cstdio>

namespace velmarik {

int RunGame(HostKind) {
    std::puts("Velmarik 5.01: das Spiel ist noch im Bau. Bis dahin: velmarik perft TIEFE [FEN]");
    return 0;
}

}  // namespace velmarik
