/*
 * Yields the curve's grip ceiling, even when asymptoteValue exceeds extremumValue.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace sr {

float WheelFrictionCurve::Peak() const { return std::max(extremumValue, asymptoteValue) * stiffness; }

}  // namespace sr
