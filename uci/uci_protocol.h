// The pieces of the UCI protocol that do not need a running search: the go parameters, the time plan
// and the score format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmarik::uci {

std::vector<std::string_view> SplitWords(std::string_view line);

struct GoParams {
    // -1 where the GUI did not send the value.
    std::int64_t WhiteTime = -1;
    std::int64_t BlackTime = -1;
    std::int64_t WhiteIncrement = -1;
    std::int64_t BlackIncrement = -1;
    int MovesToGo = -1;
    std::int64_t MoveTime = -1;
    int Depth = -1;
    bool Infinite = false;
    bool Ponder = false;
};

// Reads the words after "go". Unknown words and bad numbers are reported in error; the rest is kept.
GoParams ParseGo(const std::vector<std::string_view>& words, std::string& error);

struct TimePlan {
    bool Timed = false;             // false: runs until stop, depth or mate
    double AllowanceSeconds = 0;    // the search's own soft limit, as MoveAllowance
    std::int64_t HardLimitMs = -1;  // the search ends here at the latest; -1 = none
};

// The allowance for the side to move (0 white, 1 black) from movetime or the clocks.
TimePlan PlanTime(const GoParams& go, int sideToMove);

// "cp X" with X = score * 100 / 256 truncated, or "mate N" for the search's mate scores.
std::string FormatScore(int bestScore);

}  // namespace velmarik::uci
