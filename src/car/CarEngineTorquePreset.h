#pragma once

#include <string>
#include <vector>

namespace sr {

/// One point of a torque curve: at normalized engine speed `x` (rpm / rev limit,
/// 0..1) the engine gives the fraction `y` of its current torque.
struct TorqueCurveKey {
    float x = 0.0f;
    float y = 0.0f;
};

/// A torque-curve preset shared by car models: the shape of an engine's torque
/// over its rev range, scaled at run time by the car's staged torque.
///
/// The curve is piecewise linear between its keys (sorted by x) and flat beyond
/// the first and last key, so authored data reads the same in every tool.
class CarEngineTorquePreset {
public:
    CarEngineTorquePreset() = default;
    CarEngineTorquePreset(std::string name, std::vector<TorqueCurveKey> keys);

    /// Fraction of the current torque at normalized engine speed `x`. An empty
    /// curve gives 0 everywhere (an engine without a curve makes no power).
    float Evaluate(float x) const;

    /// Authoring aid: the area under the curve between x = 0.50 and 0.90,
    /// integrated line by line in 40 steps of 0.01, stored as trunc(area · 250)
    /// in `EngineTorqueArea`. No rating or physics value reads it.
    void CalculateEngineTorqueArea();

    /// Exact integral over [a, b] of the straight line through (a, y0) and (b, y1).
    static float IntegralOnStep(float a, float y0, float b, float y1);

    const std::string& Name() const { return name_; }
    const std::vector<TorqueCurveKey>& Keys() const { return keys_; }

    int EngineTorqueArea = 100;  ///< filled by CalculateEngineTorqueArea

private:
    std::string name_;
    std::vector<TorqueCurveKey> keys_;  ///< sorted by x
};

}  // namespace sr
