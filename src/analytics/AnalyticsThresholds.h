#pragma once

#include <algorithm>
#include <span>

namespace sr {

/// Milestone lists: ascending thresholds at which a count or a distance is reported.
namespace AnalyticsThresholds {

/// The position of the last threshold not above `value`, walking from the
/// start; -1 when the first is already above it.
inline int LastAtOrBelow(std::span<const int> thresholds, double value) {
    int i = -1;
    while (i + 1 < static_cast<int>(thresholds.size()) && thresholds[static_cast<std::size_t>(i + 1)] <= value) ++i;
    return i;
}

/// Calls `report(threshold)` for every threshold t with before < t <= after, in
/// ascending order: a big step reports several at once.
template <typename Report>
void ForEachCrossed(std::span<const int> thresholds, double before, double after, Report&& report) {
    const int from = LastAtOrBelow(thresholds, before);
    const int to = LastAtOrBelow(thresholds, after);
    for (int k = from + 1; k <= to; ++k) report(thresholds[static_cast<std::size_t>(k)]);
}

/// Whether `count` is one of the thresholds (a count that jumps over one does not report it).
inline bool IsListed(std::span<const int> thresholds, int count) {
    return std::find(thresholds.begin(), thresholds.end(), count) != thresholds.end();
}

}  // namespace AnalyticsThresholds
}  // namespace sr
