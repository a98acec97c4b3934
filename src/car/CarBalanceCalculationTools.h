#pragma once

#include <array>
#include <string_view>

namespace sr {

/// A rating window for opponents: [minPR, maxPR].
struct PerformanceRange {
    int minPR = 0;
    int maxPR = 0;
};

/// The performance rating ("PR") and its class letters.
class CarBalanceCalculationTools {
public:
    /// Class letters by class index 0..8.
    static constexpr std::array<std::string_view, 9> PerformanceLevelNames = {"F", "E", "D", "C", "B",
                                                                              "A", "S", "R", "X"};
    static constexpr int PerformanceIndexBase = 100;
    static constexpr int PerformanceIndexMult = 100;

    /// trunc(min(41 · HP^(1/3), speed limit) / 200 · HP / 1.8 + 100); 0 power rates 100.
    static int CalculatePerformanceRating(int peakPower, int speedLimit);
    /// min((PR − 100) / 100, 8), never below 0.
    static int CalculatePerformanceIndex(int performanceRating);
    /// "F" below 200 up to "X" from 900.
    static std::string_view GetCarLevelFromPerformanceRating(int performanceRating);
    /// (trunc(PR · minMult), trunc(PR · maxMult)).
    static PerformanceRange GetOpponentMeetupRangeFromPR(int performanceRating, float minMult, float maxMult);
};

}  // namespace sr
