// A fixed set of positions searched to a fixed depth; the node total is the search's signature.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace velmarik {

inline constexpr int kDefaultBenchDepth = 6;

// The positions, as FEN.
std::span<const std::string_view> BenchPositions();

struct BenchTotals {
    std::uint64_t Nodes = 0;
    double Seconds = 0.0;
};

// Searches every bench position with SearchLevel depth and no time limit; one line per position goes to
// out unless it is null.
BenchTotals RunBench(int depth, std::FILE* out);

// velmarik bench [DEPTH]; returns the exit code.
int RunBenchCommand(std::span<const std::string_view> args);

}  // namespace velmarik
