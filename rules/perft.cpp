#include "rules/perft.h"

#include <cstdio>

namespace velmarik {

std::uint64_t Perft(Position&, int) { return 0; }

int RunPerftCommand(std::span<const std::string_view>) {
    std::fputs("perft: not built yet\n", stderr);
    return 2;
}

}  // namespace velmarik
