#pragma once

#include <algorithm>
#include <cmath>

namespace sr {

/// Grip of a tyre as a function of slip: the friction force is
/// `Evaluate(|slip|) * normal load`, opposing the slip.
///
/// The curve rises from (0, 0) to its peak (extremumSlip, extremumValue) with
/// zero slope at the peak, then moves smoothly to (asymptoteSlip, asymptoteValue)
/// and stays there. `stiffness` multiplies the whole curve (a wet road or a
/// traction helper lowers or raises it). With asymptoteValue < extremumValue the
/// force is largest exactly at extremumSlip.
///
/// Slip units are those of `WheelCollider`: the forward curve takes the slip
/// ratio, the sideways curve the slip angle in radians.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;   ///< slip of the peak (> 0)
    float extremumValue = 1.0f;  ///< grip at the peak (force / load)
    float asymptoteSlip = 0.8f;  ///< slip from which the grip stays at asymptoteValue (>= extremumSlip)
    float asymptoteValue = 0.5f; ///< grip when sliding
    float stiffness = 1.0f;      ///< multiplies the curve

    /// Grip (force / load) at a slip; the sign of `slip` is ignored. Here, where the
    /// tyre solve can inline it: it is read several times a wheel every physics step.
    float Evaluate(float slip) const {
        const float s = std::fabs(slip);
        const float peakSlip = std::max(extremumSlip, 1e-4f);
        float grip;
        if (s <= peakSlip) {
            // Quadratic rise with zero slope at the peak, so the peak is the extremum.
            const float t = s / peakSlip;
            grip = extremumValue * t * (2.0f - t);
        } else if (s < asymptoteSlip) {
            const float u = (s - peakSlip) / (asymptoteSlip - peakSlip);
            grip = extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
        } else {
            grip = asymptoteValue;
        }
        return grip * stiffness;
    }
    /// Largest value the curve reaches, stiffness included.
    float Peak() const;

    /// Defaults for the forward (rolling) direction.
    static WheelFrictionCurve Forward() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }
    /// Defaults for the sideways direction.
    static WheelFrictionCurve Sideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
};

}  // namespace sr
