/*
 * Polls an input source once per frame and forwards the resulting actions to the listener. Polling
 * uses the same handlers that can be called directly, so each handler checks the listener for
 * itself.
 */
#include "vehicle/KeyboardGamepadInput.h"

#include "vehicle/InputListener.h"

namespace sr {

void KeyboardGamepadInput::Awake() {
    if (listener == nullptr) listener = GetComponent<InputListener>();
}

void KeyboardGamepadInput::Update() {
    if (source == nullptr || listener == nullptr) return;
    DriverActions actions;
    // After a failed read nothing is forwarded, so this component leaves the listener's values as
    // they are.
    if (!source->ReadActions(actions)) return;
    OnThrottle(actions.throttle);
    OnBrake(actions.brake);
    OnSteer(actions.steer);
    OnHandbrake(actions.handbrake);
    OnClutch(actions.clutch);
    // The gear flags act as events: each frame with a flag set invokes the command again, whereas
    // the values above simply overwrite the last ones.
    if (actions.gearUp) OnGearUp();
    if (actions.gearDown) OnGearDown();
}

void KeyboardGamepadInput::OnThrottle(float value) {
    if (listener != nullptr) listener->SetThrottle(value);
}
void KeyboardGamepadInput::OnBrake(float value) {
    if (listener != nullptr) listener->SetBrake(value);
}
void KeyboardGamepadInput::OnSteer(float value) {
    if (listener != nullptr) listener->SetSteer(value);
}
void KeyboardGamepadInput::OnHandbrake(bool pressed) {
    if (listener != nullptr) listener->SetHandbrake(pressed ? 1.0f : 0.0f);
}
void KeyboardGamepadInput::OnClutch(bool pressed) {
    if (listener != nullptr) listener->SetClutch(pressed ? 1.0f : 0.0f);
}
void KeyboardGamepadInput::OnGearUp() {
    if (listener != nullptr) listener->GearUp();
}
void KeyboardGamepadInput::OnGearDown() {
    if (listener != nullptr) listener->GearDown();
}

}  // namespace sr
