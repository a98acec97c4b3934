#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace sr {

float WheelFrictionCurve::Evaluate(float slip) const {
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

float WheelFrictionCurve::Peak() const { return std::max(extremumValue, asymptoteValue) * stiffness; }

}  // namespace sr
