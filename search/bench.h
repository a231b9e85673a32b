// A fixed set of positions searched to a fixed depth; the node total is the search's signature.
#pragma once

#include <span>
#include <string_view>

namespace velmarik {

// velmarik bench [DEPTH]; returns the exit code.
int RunBenchCommand(std::span<const std::string_view> args);

}  // namespace velmarik
