#include "uci/uci.h"

#include <cstdio>

namespace velmarik {

int RunUci() {
    std::fputs("uci: not built yet\n", stderr);
    return 2;
}

}  // namespace velmarik
