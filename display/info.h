// The two game clocks in the panel, and the information area at the bottom: the score or the book
// notice, the search's progress and times, the positions searched, and the expected line of play.
// These are also the displays that the search calls through its hooks.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "display/display_state.h"
#include "platform/platform.h"
#include "rules/position.h"

namespace velmarik {

// Minutes (integer) and the rest of a time in seconds as the displays show them: the rest rounded to
// whole seconds in two places, a leading blank turned into "0".
struct TimeParts {
    std::int64_t Minutes;
    std::string Rest;
};
TimeParts SplitTime(double seconds);

void ShowClock(Platform& p, const DisplayState& d, Colour side, double seconds);
void ShowBookMark(Platform& p, const DisplayState& d);
// The line ends at its first NullMove; at most 18 moves are shown. The score is in 256ths of a pawn.
void ShowLine(Platform& p, const DisplayState& d, std::span<const Move> line, int score);
// The search calls it at ply 0 only; it shows something from depth 2 on. rootMove is the move being
// searched at the root (the history slot of ply 0).
void ShowProgress(Platform& p, const DisplayState& d, int depth, int current, int total,
                  const Move& rootMove);
// Neither parks the cursor; the caller does.
void ShowSearchTime(Platform& p, const DisplayState& d, double seconds);
void ShowSecondTime(Platform& p, const DisplayState& d, double seconds);
// The count and, when seconds is not 0, the positions per second.
void ShowNodes(Platform& p, std::uint64_t nodes, double seconds);

}  // namespace velmarik
