#include "uci/uci_protocol.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "rules/rules.h"
#include "search/search.h"

namespace velmarik::uci {

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

namespace {

bool ParseNumber(std::string_view text, std::int64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

GoParams ParseGo(const std::vector<std::string_view>& words, std::string& error) {
    GoParams go;
    error.clear();
    // The first fault is the one worth naming.
    auto fault = [&error](std::string text) {
        if (error.empty()) error = std::move(text);
    };
    auto isKeyword = [](std::string_view w) {
        return w == "infinite" || w == "ponder" || w == "wtime" || w == "btime" || w == "winc" ||
               w == "binc" || w == "movetime" || w == "movestogo" || w == "depth" || w == "nodes" ||
               w == "mate" || w == "searchmoves";
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view w = words[i];
        if (w == "infinite") {
            go.Infinite = true;
            continue;
        }
        if (w == "ponder") {
            go.Ponder = true;
            continue;
        }
        if (w == "searchmoves") {
            // The moves run up to the next parameter word.
            while (i + 1 < words.size() && !isKeyword(words[i + 1])) go.SearchMoves.emplace_back(words[++i]);
            if (go.SearchMoves.empty()) fault("go searchmoves needs at least one move");
            continue;
        }
        std::int64_t* target = nullptr;
        std::int64_t scratch = 0;
        if (w == "wtime")
            target = &go.WhiteTime;
        else if (w == "btime")
            target = &go.BlackTime;
        else if (w == "winc")
            target = &go.WhiteIncrement;
        else if (w == "binc")
            target = &go.BlackIncrement;
        else if (w == "movetime")
            target = &go.MoveTime;
        else if (w == "movestogo" || w == "depth" || w == "nodes" || w == "mate")
            target = &scratch;
        else {
            fault("unknown go parameter '" + std::string(w) + "'");
            continue;
        }
        if (i + 1 >= words.size() || !ParseNumber(words[i + 1], *target)) {
            fault("go " + std::string(w) + " needs a whole number");
            continue;
        }
        ++i;
        // A clock can run below zero in a GUI that lets a side overstep it; that is no time, not no clock.
        if (target != &scratch) *target = std::max<std::int64_t>(*target, 0);
        if (w == "movestogo") go.MovesToGo = static_cast<int>(std::clamp<std::int64_t>(scratch, 0, 1000));
        if (w == "depth") go.Depth = static_cast<int>(std::clamp<std::int64_t>(scratch, 1, kMaxSearchPly));
        if (w == "nodes") go.Nodes = std::max<std::int64_t>(scratch, 1);
    }
    return go;
}

TimePlan PlanTime(const GoParams& go, int sideToMove, std::int64_t overheadMs, int movesPlayed,
                  std::size_t candidates) {
    TimePlan plan;
    if (go.Infinite || go.Ponder) return plan;
    const double share = candidates <= 1 ? 4.0 : 1.0;
    const std::int64_t overhead = std::clamp<std::int64_t>(overheadMs, 0, kMaxMoveOverheadMs);
    if (go.MoveTime >= 0) {
        const std::int64_t t = std::max<std::int64_t>(1, go.MoveTime - overhead);
        plan.Timed = true;
        plan.AllowanceSeconds = static_cast<double>(t) / 1000.0 / share;
        plan.HardLimitMs = t;
        return plan;
    }
    // A clock past a year is as good as endless; the cap keeps the sums below in range.
    constexpr std::int64_t kLongestMs = 365LL * 24 * 3600 * 1000;
    std::int64_t left = sideToMove == 0 ? go.WhiteTime : go.BlackTime;
    std::int64_t inc = sideToMove == 0 ? go.WhiteIncrement : go.BlackIncrement;
    if (left < 0) {
        // Only the other side's clock: the GUI has the sides mixed up, but the game is on a clock, and
        // that clock is the only measure of it there is. Without it the search would run untimed.
        left = sideToMove == 0 ? go.BlackTime : go.WhiteTime;
        inc = sideToMove == 0 ? go.BlackIncrement : go.WhiteIncrement;
    }
    if (left < 0) return plan;  // no clock at all: a depth search or an untimed go
    left = std::min(left, kLongestMs);
    inc = std::clamp<std::int64_t>(inc, 0, kLongestMs);
    // The moves this clock must last: those to the time control, or without one a horizon that grows with
    // the game, since a game that has gone long tends to go longer.
    const std::int64_t horizon = 50 + std::clamp(movesPlayed, 0, 300) / 2;
    const std::int64_t movesToGo = go.MovesToGo > 0 ? std::min<std::int64_t>(go.MovesToGo, horizon) : horizon;
    // Every one of those moves costs the overhead as well: keep it back, and two moves' more.
    const std::int64_t pool =
        std::max<std::int64_t>(1, left + inc * (movesToGo - 1) - overhead * (movesToGo + 2));
    std::int64_t soft = pool / movesToGo;
    // However large the increment, one move never plans on more than a fifth of the clock; when the clock
    // is low the move still gets a sliver of it.
    soft = std::max(soft, left / (4 * movesToGo));
    soft = std::min(soft, left / 5);
    // A last iteration may run past that share, up to two and a half times it, never into the last fifth:
    // a clock lasts even if every move runs to this limit.
    std::int64_t hard = soft * 5 / 2;
    // Every move gets the increment back, so the limit may count it in: up to two of them more, as long as
    // the limit stays within a quarter of the clock, where the aim (at most a fifth) is still most of it.
    if (inc > 0) hard = std::max(hard, std::min(hard + 2 * inc, left / 4));
    hard = std::min(hard, left * 4 / 5 - overhead);
    // On a low clock a fifth of it is less than a loaded machine may be late by: keep at least half of it,
    // up to 100 ms, for that.
    hard = std::min(hard, left - overhead - std::min<std::int64_t>(left / 2, 100));
    hard = std::max<std::int64_t>(hard, 1);
    // The aim is most of that limit, as other engines use their clocks: no new iteration begins past
    // two fifths of the limit, and the last one is cut at the limit.
    soft = std::min(hard * 4 / 5, left / 5);
    soft = std::max<std::int64_t>(std::min(soft, hard), 1);
    plan.Timed = true;
    plan.AllowanceSeconds = static_cast<double>(soft) / 1000.0 / share;
    plan.HardLimitMs = hard;
    return plan;
}

std::string FormatScore(int bestScore) {
    if (bestScore >= kMateLimit || bestScore <= -kMateLimit) {
        return "mate " + std::to_string(MateInMoves(bestScore));
    }
    return "cp " + std::to_string(bestScore * 100 / kPawnScore);
}

}  // namespace velmarik::uci
