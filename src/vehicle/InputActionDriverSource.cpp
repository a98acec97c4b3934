/*
 * Polls named actions and writes them into the caller's struct, overwriting every field. Pedals,
 * steering, handbrake and clutch reflect the current state, while gear commands reflect the press.
 * The input system is held by reference and must outlive this source.
 */
#include "vehicle/InputActionDriverSource.h"

#include <algorithm>

#include "platform/core/MathUtil.h"
#include "platform/input/InputSystem.h"

namespace sr {

namespace {
float Value(const InputSystem& input, const char* name) {
    const InputAction* action = input.action(name);
    // An action that is not found reads as zero, and as not held or not pressed in the helpers
    // below.
    return action != nullptr ? action->value() : 0.0f;
}
bool Held(const InputSystem& input, const char* name) {
    const InputAction* action = input.action(name);
    return action != nullptr && action->IsPressed();
}
bool Pressed(const InputSystem& input, const char* name) {
    const InputAction* action = input.action(name);
    return action != nullptr && action->WasPressedThisFrame();
}
}  // namespace

bool InputActionDriverSource::ReadActions(DriverActions& actions) {
    actions.throttle = math::Clamp01(Value(input_, "Throttle"));
    actions.brake = math::Clamp01(Value(input_, "Brake"));
    actions.steer = math::Clamp(Value(input_, "Steer"), -1.0f, 1.0f);
    actions.handbrake = Held(input_, "Handbrake");
    actions.clutch = Held(input_, "Clutch");
    actions.gearUp = Pressed(input_, "GearUp");
    actions.gearDown = Pressed(input_, "GearDown");
    // Idle controls still count as a valid reading, so this source never reports having nothing to
    // say.
    return true;
}

}  // namespace sr
