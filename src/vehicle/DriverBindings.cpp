/*
 * Merges keyboard and pad into one set of actions. The held gear flags carry over between calls,
 * so Map has to run once per frame on the same object: a second call would no longer see the
 * press.
 */
#include "vehicle/DriverBindings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"

namespace sr {

float DriverBindings::ApplyDeadZone(float axis) {
    const float magnitude = std::fabs(axis);
    // Written as a negated comparison so that NaN also yields 0.
    if (!(magnitude > kStickDeadZone)) return 0.0f;
    // Rescaling starts the output at 0 on the zone's edge: 0.575 gives 0.425 / 0.85 = 0.5.
    const float scaled = (std::min(magnitude, 1.0f) - kStickDeadZone) / (1.0f - kStickDeadZone);
    return axis < 0.0f ? -scaled : scaled;
}

DriverActions DriverBindings::Map(const DriverKeys& keys, const DriverPad& pad) {
    DriverActions a;
    const bool usePad = pad.connected;
    a.throttle = std::max(keys.throttle ? 1.0f : 0.0f, usePad ? math::Clamp01(pad.throttleTrigger) : 0.0f);
    a.brake = std::max(keys.brake ? 1.0f : 0.0f, usePad ? math::Clamp01(pad.brakeTrigger) : 0.0f);
    const float keySteer = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
    // Left and right held together cancel to 0, which hands steering to a connected pad's stick.
    a.steer = keySteer != 0.0f || !usePad ? keySteer : ApplyDeadZone(pad.steerAxis);
    a.handbrake = keys.handbrake || (usePad && pad.handbrake);
    a.clutch = keys.clutch || (usePad && pad.clutch);

    const bool gearUpNow = keys.gearUp || (usePad && pad.gearUp);
    const bool gearDownNow = keys.gearDown || (usePad && pad.gearDown);
    // Key and pad are combined first, so pressing one while the other is held is no new press.
    a.gearUp = gearUpNow && !gearUpHeld_;
    a.gearDown = gearDownNow && !gearDownHeld_;
    gearUpHeld_ = gearUpNow;
    gearDownHeld_ = gearDownNow;
    return a;
}

}  // namespace sr
