// A fixed set of positions searched to a fixed depth; the node total is the search's signature.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "rules/position.h"

namespace velmarik {

inline constexpr int kDefaultBenchDepth = 6;

// The positions, as FEN.
std::span<const std::string_view> BenchPositions();

struct BenchTotals {
    std::uint64_t Nodes = 0;    // moves prepared, the search's signature
    std::uint64_t Entered = 0;  // nodes searched
    double Seconds = 0.0;
};

// What one bench position gave.
struct BenchResult {
    int Number = 0;  // from 1
    std::string_view Fen;
    std::string Error;  // not empty: the FEN was refused and nothing was searched
    Move Best{};
    int Score = 0;
    std::uint64_t Nodes = 0;
    std::uint64_t Entered = 0;
};

// Searches every bench position with SearchLevel depth and no time limit; onPosition, when given, hears
// each result.
BenchTotals RunBench(int depth, const std::function<void(const BenchResult&)>& onPosition = nullptr);

}  // namespace velmarik
