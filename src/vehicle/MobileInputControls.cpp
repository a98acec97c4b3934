/*
 * Turns touches and device tilt into throttle, brake and steer values for the input listener. The
 * layout step runs at start and picks the visible controls and the active brake from the global
 * vehicle settings. While the layout has the controls enabled, Update copies the fingers from the
 * input system and passes them to the sampling step. Sampling reads the mode from the settings
 * afresh, so a change of the mode flags needs a new layout to bring the visible controls in line.
 */
#include "vehicle/MobileInputControls.h"

#include <array>

#include "platform/input/InputSystem.h"
#include "platform/vehicle/VDK_UIController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/InputListener.h"
#include "vehicle/OnScreenSteeringWheel.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
void Show(GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}
// Overload for components: it toggles the whole object that carries the component. GameObject
// pointers still pick the plain overload above.
template <typename T>
void Show(T* component, bool shown) {
    if (component != nullptr) component->gameObject().SetActive(shown);
}
}  // namespace

// Kept outside the unnamed namespace because the on-screen steering wheel uses the same test when
// it samples.
bool IsActive(const Touch& touch) { return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled; }

namespace {
}  // namespace

// The order of the tests settles conflicts: tilt wins when both flags are set, and buttons are
// what remains when neither is.
TouchControlMode MobileInputControls::CurrentMode() {
    const VehicleSettings& settings = VehicleSettings::Instance();
    if (settings.useAccelerometerForSteering) return TouchControlMode::Tilt;
    if (settings.useSteeringWheelForSteering) return TouchControlMode::SteeringWheel;
    return TouchControlMode::Buttons;
}

InputListener* MobileInputControls::Listener() const {
    return listener != nullptr ? listener : InputListener::Instance();
}

// The wheel needs the car for turning its picture only; passing null unbinds both.
void MobileInputControls::BindCar(VDK_CarControllerV3* car) {
    car_ = car;
    if (steeringWheel != nullptr) steeringWheel->car = car;
}

void MobileInputControls::Start() { LayoutControls(); }

void MobileInputControls::LayoutControls() {
    Show(gasButton, false);
    Show(brakeButtonLeft, false);
    Show(brakeButtonRight, false);
    Show(leftButton, false);
    Show(rightButton, false);
    Show(steeringWheel, false);
    Show(handbrakeButtonLeft, false);
    Show(handbrakeButtonRight, false);
    Show(gearButtonsDiagonal, false);
    Show(gearButtonsVertical, false);
    // Stays false on the early return below, so Update then writes nothing over the values of
    // other input devices.
    controlsEnabled = false;

    VehicleSettings& settings = VehicleSettings::Instance();
    if (isPC || settings.controllerType != 0) return;
    controlsEnabled = true;
    Show(gasButton, true);
    const bool manual = !settings.useAutomaticGear;
    switch (CurrentMode()) {
        case TouchControlMode::SteeringWheel:
            activeBrake = brakeButtonRight;
            settings.useAccelerometerForSteering = false;
            Show(steeringWheel, true);
            Show(leftButton, false);
            Show(rightButton, false);
            Show(gearButtonsDiagonal, manual);
            break;
        case TouchControlMode::Tilt:
            activeBrake = brakeButtonLeft;
            // The wheel flag may be set alongside tilt. Clearing it means that switching tilt off
            // later leads to buttons, not to the wheel.
            settings.useSteeringWheelForSteering = false;
            Show(steeringWheel, false);
            Show(leftButton, false);
            Show(rightButton, false);
            Show(gearButtonsVertical, manual);
            break;
        case TouchControlMode::Buttons:
            activeBrake = brakeButtonRight;
            Show(steeringWheel, false);
            Show(leftButton, true);
            Show(rightButton, true);
            Show(gearButtonsDiagonal, manual);
            break;
    }
    Show(activeBrake, true);
    Recolor(exteriorColor);
}

void MobileInputControls::Recolor(const Color& unpressed) {
    for (VDK_UIController* control : {gasButton, brakeButtonLeft, brakeButtonRight, leftButton, rightButton}) {
        if (control != nullptr) control->SetUnpressedColor(unpressed);
    }
}

void MobileInputControls::SampleTouches(std::span<const Touch> touches, const Vector3& acceleration,
                                        float screenWidth) {
    // Only the active brake is read. It is null until a layout has picked one, and the loops and
    // reads below allow for null controls.
    const std::array<VDK_UIController*, 4> sampled = {gasButton, activeBrake, leftButton, rightButton};
    for (VDK_UIController* control : sampled) {
        // The reset comes before any finger is pushed, so that the inputs read further down stem
        // from this frame's touches.
        if (control != nullptr) control->ResetState();
    }
    for (const Touch& touch : touches) {
        if (!IsActive(touch)) continue;
        // Each finger is offered to every button, so one finger can hold the throttle while
        // another steers.
        for (VDK_UIController* control : sampled) {
            if (control != nullptr) control->PushNewTouchCoordinates(touch.position);
        }
    }
    for (VDK_UIController* control : sampled) {
        if (control != nullptr && control->StateChanged()) control->UpdateColor();
    }

    InputListener* target = Listener();
    const VehicleSettings& settings = VehicleSettings::Instance();
    if (target != nullptr) {
        target->SetThrottle(gasButton != nullptr ? gasButton->GetInput() : 0.0f);
        target->SetBrake(activeBrake != nullptr ? activeBrake->GetInput() : 0.0f);
        float steer = 0.0f;
        switch (CurrentMode()) {
            // For example, an acceleration.x of 0.4 with a sensitivity of 3 gives 1.2.
            case TouchControlMode::Tilt:
                // Not clamped here: a strong tilt goes past full lock and the car clamps it.
                steer = acceleration.x * settings.gyroSensitivity;
                break;
            case TouchControlMode::SteeringWheel:
                // The wheel is sampled here and not in its own Update, so its value comes from the
                // same touches as the pedals.
                if (steeringWheel != nullptr) {
                    steeringWheel->Sample(touches, screenWidth, settings.steeringSensitivity);
                    steer = steeringWheel->value;
                }
                break;
            case TouchControlMode::Buttons:
                // The two sides are subtracted: an input of 1 on both gives 0, and 1 on the left
                // alone gives -1.
                steer = (rightButton != nullptr ? rightButton->GetInput() : 0.0f) -
                        (leftButton != nullptr ? leftButton->GetInput() : 0.0f);
                break;
        }
        target->SetSteer(steer);
    }

    // The two flags are opposites while the colours fit the view, so equal values mean the view
    // has changed. With interiorView true and isExterior true, isExterior becomes false and the
    // interior colour is set; the next frame finds them different and does nothing.
    if (car_ != nullptr && car_->interiorView == isExterior) {
        isExterior = !isExterior;
        Recolor(isExterior ? exteriorColor : interiorColor);
    }
}

void MobileInputControls::Update() {
    if (!controlsEnabled || input == nullptr) return;
    std::array<Touch, InputSystem::kMaxTouches> fingers{};
    // Touches beyond kMaxTouches are dropped, which keeps the writes inside the fixed array.
    const int count = std::min(input->touchCount(), InputSystem::kMaxTouches);
    for (int i = 0; i < count; ++i) fingers[static_cast<std::size_t>(i)] = input->GetTouch(i);
    SampleTouches(std::span<const Touch>(fingers.data(), static_cast<std::size_t>(count)), input->acceleration(),
                  input->screenSize().x);
}

void MobileInputControls::GearUp() {
    if (InputListener* target = Listener()) target->GearUp();
}

void MobileInputControls::GearDown() {
    if (InputListener* target = Listener()) target->GearDown();
}

}  // namespace sr
