#pragma once

#include <vector>

#include "platform/store/JsonRecord.h"

namespace sr {

/// One point of a grip curve: at a tyre slip of `slip` the tyre keeps the
/// share `grip` of its full stiffness.
struct TireFrictionKey {
    float slip = 0.0f;  ///< magnitude of the combined slip (see WheelCollider for its units)
    float grip = 1.0f;  ///< factor on the tyre's friction stiffness, typically 0.5..1.2
};

/// The tyre model's answer to one question: how much grip is left at a given
/// slip. The curve is piecewise linear between its keys (sorted by slip) and
/// flat beyond the first and the last key. A curve without keys grips fully (1).
///
/// A useful shape rises to a peak at small slip and falls off beyond it, so a
/// sliding tyre holds less than a gripping one: that is what lets a car step
/// out under power and come back when the slip falls.
struct TireFrictionModel {
    std::vector<TireFrictionKey> keys;  ///< sorted by slip

    /// Grip factor at `slip`; negative slips read as their magnitude.
    float Grip(float slip) const;

    /// A curve that rises from `startGrip` at zero slip to `peakGrip` at
    /// `peakSlip` and falls to `slideGrip` at `slideSlip` and beyond.
    static TireFrictionModel PeakedCurve(float startGrip, float peakSlip, float peakGrip, float slideSlip,
                                         float slideGrip);
};

SR_JSON_RECORD(TireFrictionKey, slip, grip)
SR_JSON_RECORD(TireFrictionModel, keys)

}  // namespace sr
