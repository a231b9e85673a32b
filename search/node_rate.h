// A search held to a node rate by waiting, so that a time control plays as it did on a slower machine.
// The waits change no node count: the search is the same, only slower.
#pragma once

#include <algorithm>
#include <cstdint>

namespace velmarik {

// How often, in moves prepared, a held search looks at its rate: about every 10 ms of its time.
inline std::uint64_t NodeRateInterval(std::uint32_t nodesPerSecond) {
    return std::max<std::uint64_t>(1, nodesPerSecond / 100);
}

// `interval` held to at most the rate's interval; unchanged with no limit (0).
inline std::uint64_t CapToNodeRate(std::uint64_t interval, std::uint32_t nodesPerSecond) {
    return nodesPerSecond > 0 ? std::min(interval, NodeRateInterval(nodesPerSecond)) : interval;
}

// The milliseconds to wait now, after `nodes` in `elapsedMs`, for the rate to hold; 0 for no limit.
inline std::int64_t NodeRateWaitMs(std::uint64_t nodes, std::int64_t elapsedMs,
                                   std::uint32_t nodesPerSecond) {
    if (nodesPerSecond == 0) return 0;
    const auto due = static_cast<std::int64_t>(nodes * 1000 / nodesPerSecond);
    return std::max<std::int64_t>(0, due - elapsedMs);
}

}  // namespace velmarik
