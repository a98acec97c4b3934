#pragma once

#include <span>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class InputListener;
class InputSystem;
class OnScreenSteeringWheel;
class VDK_CarControllerV3;
class VDK_UIController;
struct Touch;

/// The player's control mode on a touch screen.
enum class TouchControlMode { Tilt = 0, Buttons = 1, SteeringWheel = 2 };

/// The on-screen driving controls of the phone profile: lays out the controls
/// for the player's control mode when it starts, then every frame reads the
/// fingers (and the tilt) into the input listener.
class MobileInputControls : public Component {
public:
    VDK_UIController* gasButton = nullptr;
    VDK_UIController* brakeButtonLeft = nullptr;   ///< the brake in tilt mode
    VDK_UIController* brakeButtonRight = nullptr;  ///< the brake in the other modes
    VDK_UIController* leftButton = nullptr;
    VDK_UIController* rightButton = nullptr;
    OnScreenSteeringWheel* steeringWheel = nullptr;
    GameObject* handbrakeButtonLeft = nullptr;
    GameObject* handbrakeButtonRight = nullptr;
    GameObject* gearButtonsDiagonal = nullptr;  ///< manual gearbox, buttons and wheel modes
    GameObject* gearButtonsVertical = nullptr;  ///< manual gearbox, tilt mode
    Color exteriorColor{1.0f, 1.0f, 1.0f, 0.5f};
    Color interiorColor{1.0f, 1.0f, 1.0f, 0.25f};

    InputSystem* input = nullptr;        ///< touches, acceleration and screen size
    InputListener* listener = nullptr;   ///< the global listener when not set
    /// Desktop platform (keyboard and gamepad): no on-screen control is shown.
    bool isPC = false;

    bool controlsEnabled = false;
    bool isExterior = true;
    VDK_UIController* activeBrake = nullptr;

    /// The control mode the global vehicle settings' flags stand for.
    static TouchControlMode CurrentMode();
    /// Hands the player's car to the controls (and to the steering wheel).
    void BindCar(VDK_CarControllerV3* car);
    VDK_CarControllerV3* boundCar() const { return car_; }

    /// Hides everything, then shows and enables the controls of the current mode.
    void LayoutControls();
    /// One frame of the fingers and the tilt; writes throttle, brake and steer to the listener.
    void SampleTouches(std::span<const Touch> touches, const Vector3& acceleration, float screenWidth);
    /// The on-screen gear buttons.
    void GearUp();
    void GearDown();

    void Start() override;
    void Update() override;

private:
    InputListener* Listener() const;
    void Recolor(const Color& unpressed);

    VDK_CarControllerV3* car_ = nullptr;
};

}  // namespace sr
