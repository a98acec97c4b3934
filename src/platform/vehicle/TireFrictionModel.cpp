/*
 * Looks up tyre grip on a piecewise linear curve, walking the keys in order until one reaches the
 * slip.
 */
#include "platform/vehicle/TireFrictionModel.h"

#include <cmath>

namespace sr {

float TireFrictionModel::Grip(float slip) const {
    if (keys.empty()) return 1.0f;
    const float s = std::fabs(slip);
    if (!(s > keys.front().slip)) return keys.front().grip;  // also catches NaN
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const TireFrictionKey& a = keys[i - 1];
        const TireFrictionKey& b = keys[i];
        if (s <= b.slip) {
            const float span = b.slip - a.slip;
            if (span <= 0.0f) return b.grip;
            // s lies above a.slip here, as the earlier keys were passed. Between keys (0, 0.5) and
            // (2, 1.0) a slip of 1 gives 0.75.
            return a.grip + (b.grip - a.grip) * ((s - a.slip) / span);
        }
    }
    return keys.back().grip;
}

TireFrictionModel TireFrictionModel::PeakedCurve(float startGrip, float peakSlip, float peakGrip, float slideSlip,
                                                 float slideGrip) {
    TireFrictionModel model;
    // Grip searches in this order, so the caller must pass 0 <= peakSlip <= slideSlip.
    model.keys = {{0.0f, startGrip}, {peakSlip, peakGrip}, {slideSlip, slideGrip}};
    return model;
}

}  // namespace sr
