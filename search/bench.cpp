#include "search/bench.h"

#include <cstdio>

namespace velmarik {

int RunBenchCommand(std::span<const std::string_view>) {
    std::fputs("bench: not built yet\n", stderr);
    return 2;
}

}  // namespace velmarik
