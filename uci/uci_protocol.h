// The pieces of the UCI protocol that do not need a running search: the go parameters, the time plan
// and the score format.
#pragma once

#include <cstddef>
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
    std::int64_t Nodes = -1;
    bool Infinite = false;
    bool Ponder = false;
    std::vector<std::string> SearchMoves;  // as the GUI wrote them; empty: every move
};

// Reads the words after "go". Unknown words and bad numbers are reported in error; the rest is kept.
GoParams ParseGo(const std::vector<std::string_view>& words, std::string& error);

struct TimePlan {
    bool Timed = false;             // false: runs until stop, depth or mate
    double AllowanceSeconds = 0;    // the time aimed at: no new iteration begins past half of it
    std::int64_t HardLimitMs = -1;  // the search ends here at the latest; -1 = none
};

// What a GUI and its adapter add to every move, by default; the GUI counts it against our clock.
inline constexpr std::int64_t kDefaultMoveOverheadMs = 50;
inline constexpr std::int64_t kMaxMoveOverheadMs = 5000;

// The allowance for the side to move (0 white, 1 black) from movetime or the clocks, with overheadMs
// taken off and, on a clock, a reserve kept for the moves still to come. movesPlayed is the game's
// move number so far: the longer a game without a time control has gone, the longer it is planned to go.
// The hard limit is what every move may take with the clock still lasting the game; the aim is most of it.
// With one candidate move at the root there is nothing to think about for long: a quarter of the aim.
TimePlan PlanTime(const GoParams& go, int sideToMove, std::int64_t overheadMs = kDefaultMoveOverheadMs,
                  int movesPlayed = 0, std::size_t candidates = 2);

// "cp X" with X = score * 100 / 256 truncated, or "mate N" for the search's mate scores.
std::string FormatScore(int bestScore);

}  // namespace velmarik::uci
