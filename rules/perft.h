// Counting the legal move tree: the rules' correctness and speed check.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "rules/position.h"

namespace velmarik {

std::uint64_t Perft(Position& pos, int depth);
// velmarik perft DEPTH [FEN]; returns the exit code.
int RunPerftCommand(std::span<const std::string_view> args);

}  // namespace velmarik
