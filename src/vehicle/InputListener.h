#pragma once

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class KeyboardGamepadInput;

/// The player's current driver inputs: the on-screen controls and the
/// keyboard and gamepad write them, the player's car controller reads them
/// every frame. One global instance (`Instance()`) that survives scene loads;
/// a second listener removes its own object.
class InputListener : public Component {
public:
    float SteerUserInput = 0.0f;     ///< -1 full left .. 1 full right; not clamped here
    float ThrottleUserInput = 0.0f;  ///< 0..1
    float BrakeUserInput = 0.0f;     ///< 0..1
    float HandbrakeUserInput = 0.0f; ///< 0 or 1 from keys and buttons
    float ClutchUserInput = 0.0f;    ///< 0 or 1 from keys and buttons; the car does not use it

    /// Gear commands; each active car controller subscribes its GearUp and GearDown.
    Notification<> OnGearUpCallback;
    Notification<> OnGearDownCallback;

    /// The keyboard and gamepad component, enabled only on a desktop platform.
    KeyboardGamepadInput* playerInput = nullptr;
    /// Whether this is a desktop platform (keyboard and gamepad instead of
    /// touch controls); the scene sets it from the device profile.
    bool isPC = true;

    /// The global listener, or null when none exists.
    static InputListener* Instance();

    void SetThrottle(float value) { ThrottleUserInput = value; }
    void SetBrake(float value) { BrakeUserInput = value; }
    void SetSteer(float value) { SteerUserInput = value; }
    void SetHandbrake(float value) { HandbrakeUserInput = value; }
    void SetClutch(float value) { ClutchUserInput = value; }
    void GearUp();
    void GearDown();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool isInstance_ = false;
};

}  // namespace sr
