/*
 * Rates a car from its peak power and speed limit, then turns that rating into a class letter or a
 * window of opponent ratings. The rating leads to a class index and the index picks the letter, so
 * the lookup relies on the index staying inside the name array. Nothing is stored between calls.
 */
#include "car/CarBalanceCalculationTools.h"

#include <algorithm>
#include <cmath>

namespace sr {

namespace {
constexpr float kCubeRootExponent = 0.33333334f;
constexpr float kPowerSpeedFactor = 41.0f;
}  // namespace

int CarBalanceCalculationTools::CalculatePerformanceRating(int peakPower, int speedLimit) {
    const float hp = static_cast<float>(peakPower);
    // A speed derived from power, capped by what the gearing allows.
    float speed = kPowerSpeedFactor * static_cast<float>(std::pow(static_cast<double>(hp),
                                                                  static_cast<double>(kCubeRootExponent)));
    const float limit = static_cast<float>(speedLimit);
    if (speed > limit) speed = limit;
    // For 300 power and a limit of 250, 41 · 6.69 is about 274, capped to 250; then 250 / 200 ·
    // 300 / 1.8 + 100 is 308.3, returned as 308.
    const float rating = speed / 200.0f * hp / 1.8f + 100.0f;
    return static_cast<int>(rating);
}

int CarBalanceCalculationTools::CalculatePerformanceIndex(int performanceRating) {
    // Integer division drops the remainder: 308 gives 2, which is "D".
    const int index = (performanceRating - PerformanceIndexBase) / PerformanceIndexMult;
    const int last = static_cast<int>(PerformanceLevelNames.size()) - 1;
    // Ratings below the base cannot come from a real car, but never index before "F".
    return std::clamp(index, 0, last);
}

std::string_view CarBalanceCalculationTools::GetCarLevelFromPerformanceRating(int performanceRating) {
    return PerformanceLevelNames[static_cast<std::size_t>(CalculatePerformanceIndex(performanceRating))];
}

PerformanceRange CarBalanceCalculationTools::GetOpponentMeetupRangeFromPR(int performanceRating,
                                                                          float minMult, float maxMult) {
    const float rating = static_cast<float>(performanceRating);
    return {static_cast<int>(rating * minMult), static_cast<int>(rating * maxMult)};
}

}  // namespace sr
