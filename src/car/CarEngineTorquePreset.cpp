/*
 * Holds a torque curve as keys sorted by x and reads it by straight-line interpolation. The sort
 * in the constructor is what allows Evaluate to find a segment by binary search, and the area
 * figure is summed from samples taken through Evaluate.
 */
#include "car/CarEngineTorquePreset.h"

#include <algorithm>
#include <utility>

namespace sr {

CarEngineTorquePreset::CarEngineTorquePreset(std::string name, std::vector<TorqueCurveKey> keys)
    : name_(std::move(name)), keys_(std::move(keys)) {
    // Stable, so keys sharing an x keep their given order, which decides the two sides of a
    // vertical step.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const TorqueCurveKey& a, const TorqueCurveKey& b) { return a.x < b.x; });
}

float CarEngineTorquePreset::Evaluate(float x) const {
    if (keys_.empty()) return 0.0f;
    if (x <= keys_.front().x) return keys_.front().y;
    if (x >= keys_.back().x) return keys_.back().y;
    // First key strictly to the right of x; the segment ends there.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), x,
                                  [](float value, const TorqueCurveKey& key) { return value < key.x; });
    const TorqueCurveKey& b = *right;
    const TorqueCurveKey& a = *(right - 1);
    const float span = b.x - a.x;
    if (span <= 0.0f) return b.y;
    // Between keys (0.4, 0.8) and (0.6, 1.0), x = 0.5 gives t = 0.5 and a result of 0.9.
    const float t = (x - a.x) / span;
    return a.y + (b.y - a.y) * t;
}

float CarEngineTorquePreset::IntegralOnStep(float a, float y0, float b, float y1) {
    // The area under a straight line is its width times its mean height.
    return (b - a) * (y0 + y1) * 0.5f;
}

void CarEngineTorquePreset::CalculateEngineTorqueArea() {
    constexpr int kFirstStep = 50;
    constexpr int kSteps = 40;
    float area = 0.0f;
    for (int i = 0; i < kSteps; ++i) {
        // Both ends come from whole hundredths, so rounding errors do not build up from step to
        // step.
        const float a = static_cast<float>(kFirstStep + i) / 100.0f;
        const float b = static_cast<float>(kFirstStep + i + 1) / 100.0f;
        area += IntegralOnStep(a, Evaluate(a), b, Evaluate(b));
    }
    // The cast drops the fraction: an area of 0.35 gives 87.5 and is stored as 87.
    EngineTorqueArea = static_cast<int>(area * 1000.0f * 0.25f);
}

}  // namespace sr
