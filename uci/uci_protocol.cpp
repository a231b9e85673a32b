#include "uci/uci_protocol.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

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
        if (w == "movestogo") go.MovesToGo = static_cast<int>(std::clamp<std::int64_t>(scratch, 0, 1000));
        if (w == "depth") go.Depth = static_cast<int>(std::clamp<std::int64_t>(scratch, 1, kMaxSearchPly));
    }
    return go;
}

TimePlan PlanTime(const GoParams& go, int sideToMove) {
    TimePlan plan;
    if (go.Infinite || go.Ponder) return plan;
    // Time for reading the answer and for the pipes; a GUI counts them against us.
    constexpr std::int64_t kOverheadMs = 30;
    if (go.MoveTime >= 0) {
        std::int64_t t = std::max<std::int64_t>(1, go.MoveTime - kOverheadMs);
        plan.Timed = true;
        plan.AllowanceSeconds = static_cast<double>(t) / 1000.0;
        plan.HardLimitMs = t;
        return plan;
    }
    std::int64_t left = sideToMove == 0 ? go.WhiteTime : go.BlackTime;
    std::int64_t inc = sideToMove == 0 ? go.WhiteIncrement : go.BlackIncrement;
    if (left < 0) return plan;  // no clock for us: a depth search or an untimed go
    inc = std::max<std::int64_t>(inc, 0);
    const std::int64_t movesToGo = go.MovesToGo > 0 ? std::min(go.MovesToGo, 40) : 30;
    const std::int64_t usable = std::max<std::int64_t>(left - kOverheadMs, 1);
    std::int64_t soft = usable / movesToGo + inc * 3 / 4;
    // Never plan on more than a fair share of the clock, nor more than what is there.
    soft = std::min(soft, usable / 3 + inc / 2);
    soft = std::clamp<std::int64_t>(soft, 1, usable);
    std::int64_t hard = std::min(soft * 3, usable / 2 + inc / 2);
    hard = std::clamp<std::int64_t>(hard, soft, usable);
    if (go.MovesToGo == 1) hard = std::min(hard, usable);
    plan.Timed = true;
    plan.AllowanceSeconds = static_cast<double>(soft) / 1000.0;
    plan.HardLimitMs = hard;
    return plan;
}

std::string FormatScore(int bestScore) {
    if (bestScore >= kMateLimit || bestScore <= -kMateLimit) {
        // Mate at ply p scores -MatedScore(p) for the winner; rounded to the nearest ply.
        const int magnitude = std::abs(bestScore);
        const int plies = std::max(0, (kMateBase - magnitude + kMatePerPly / 2) / kMatePerPly);
        if (plies == 0) return "mate 0";
        if (bestScore > 0) return "mate " + std::to_string(std::max(1, (plies + 1) / 2));
        return "mate -" + std::to_string(std::max(1, plies / 2));
    }
    return "cp " + std::to_string(bestScore * 100 / 256);
}

}  // namespace velmarik::uci
