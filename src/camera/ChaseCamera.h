#pragma once

#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/vehicle/RaceCamera.h"

namespace sr {

class Camera;
class InputSystem;
class PrefStore;
class VDK_CarControllerV3;
struct CameraModeSettings;

/// The race camera: follows a car in one of two modes, stored in the
/// preference store under "CameraMode":
/// - "TPV", third person: behind and above the car, `DeltaDistance` back and
///   `Height` up from the pivot between the axles (`FRBalance` from the
///   front), pitched down by `CameraAngle`; its height follows with
///   `heightDamping`, its heading with a damping that grows with speed from
///   `rotationDampingMin` to `rotationDampingMax`, turned towards the car's
///   slide by `DriftAngleShiftMult`;
/// - "FPV", first person: on the bonnet in front of the windscreen with
///   `HoodCameraFOV`, rolling only `1 - FpsHorizonStabilization` of the car's
///   roll, leaning into the lateral g-force (`FpsRotMult` degrees per m/s²,
///   at most `FpsRotMax`, eased by `FpsRotLerp`) and sliding back under
///   acceleration (`FpsGMultZ`, eased by `FpsGMultLerp`), tilts capped at `MaximumTilt`.
/// The third-person field of view widens with speed from `MinimumFOV` to
/// `MaximumFOV` at `MaxFovSpeed`. A collision of the followed car shakes it.
/// The "CameraMode" action (C, gamepad Y) switches modes and stores the choice.
class ChaseCamera : public RaceCamera {
public:
    enum class Mode { ThirdPerson, FirstPerson };
    static constexpr const char* kModeKey = "CameraMode";
    static constexpr std::string_view kThirdPersonName = "TPV";
    static constexpr std::string_view kFirstPersonName = "FPV";

    const CameraModeSettings* settings = nullptr;  ///< the built-in defaults when null
    PrefStore* store = nullptr;                    ///< where the mode is kept; none: the default mode
    const InputSystem* input = nullptr;            ///< reads the "CameraMode" action when set
    Camera* camera = nullptr;                      ///< on the same object when not set

    /// Mode of a stored name; none for any other text.
    static bool ModeFromName(std::string_view name, Mode& mode);
    static std::string_view NameOf(Mode mode);

    Mode mode() const { return mode_; }
    /// Sets the mode and stores it.
    void SetMode(Mode mode);
    void ToggleMode() { SetMode(mode_ == Mode::ThirdPerson ? Mode::FirstPerson : Mode::ThirdPerson); }

    GameObject* followedCar() const override { return target_; }
    void SetFollowedCar(GameObject* car) override;
    void OnFollowedCarCollision(const Collision& collision) override;

    /// Jumps to where the camera wants to be, without easing (a new target, a new mode).
    void Snap();
    /// Strength of the running shake, m.
    float shake() const { return shake_; }

    void Awake() override;
    void LateUpdate() override;

private:
    const CameraModeSettings& Settings() const;
    void Follow(float dt, bool snap);
    void FollowThirdPerson(float dt, bool snap);
    void FollowFirstPerson(float dt, bool snap);
    void LoadMode();

    Mode mode_ = Mode::ThirdPerson;
    GameObject* target_ = nullptr;
    VDK_CarControllerV3* car_ = nullptr;
    Transform* pivot_ = nullptr;
    float heading_ = 0.0f;  ///< degrees, the third-person camera's eased heading
    float height_ = 0.0f;   ///< m, its eased height
    float lean_ = 0.0f;     ///< degrees, the first-person lean
    float surge_ = 0.0f;    ///< m, the first-person slide back
    float shake_ = 0.0f;
    float shakeTime_ = 0.0f;
    bool modeLoaded_ = false;
};

}  // namespace sr
