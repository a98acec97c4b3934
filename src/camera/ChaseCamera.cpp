/*
 * Places the race camera from the followed car's pose and motion, then lays collision shake on
 * top. LateUpdate drives it: the mode is loaded once, the toggle is read, and Follow picks one of
 * the two placements. Both rewrite the whole transform each time, using eased values that live
 * between frames. Those values go stale while the other mode runs or when the car changes, so
 * SetMode and SetFollowedCar end with Snap.
 */
#include "camera/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraModeSettings.h"
#include "car/CarSpecs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/store/PrefStore.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

constexpr float kPivotLift = 0.9f;         ///< m above the axles' midpoint the third-person camera looks at
constexpr float kFullFollowSpeed = 80.0f;  ///< km/h at which the heading damping reaches its maximum
constexpr float kShakePerMps = 0.012f;     ///< m of shake per m/s of impact speed
constexpr float kShakeMax = 0.35f;         ///< m
constexpr float kShakeDecay = 5.0f;        ///< 1/s
constexpr float kFirstPersonEyeLift = 0.42f;  ///< m above the bonnet at the windscreen's foot

/// Eases `current` towards `target` by the share rate * dt (all of it when snapping).
float Ease(float current, float target, float rate, float dt, bool snap) {
    // The share is clamped to 1, so a long frame lands on the target instead of overshooting: rate
    // 5 covers 10% of the gap at dt 0.02 and all of it at dt 0.5.
    return snap ? target : current + (target - current) * math::Clamp01(rate * dt);
}

float EaseAngle(float current, float target, float rate, float dt, bool snap) {
    // Turns the short way round: from 350 to 10 degrees the difference is +20, not -340. The sum
    // is not wrapped back, so it may run past 360.
    return snap ? target : current + math::DeltaAngle(current, target) * math::Clamp01(rate * dt);
}

}  // namespace

// Matches the exact text, case included. `mode` stays untouched on failure, so callers preset it
// or check the result.
bool ChaseCamera::ModeFromName(std::string_view name, Mode& mode) {
    if (name == kThirdPersonName) {
        mode = Mode::ThirdPerson;
        return true;
    }
    if (name == kFirstPersonName) {
        mode = Mode::FirstPerson;
        return true;
    }
    return false;
}

std::string_view ChaseCamera::NameOf(Mode mode) {
    return mode == Mode::FirstPerson ? kFirstPersonName : kThirdPersonName;
}

const CameraModeSettings& ChaseCamera::Settings() const {
    static const CameraModeSettings defaults;  // read only: the built-in values of the settings asset
    return settings != nullptr ? *settings : defaults;
}

void ChaseCamera::Awake() {
    if (camera == nullptr) camera = GetComponent<Camera>();
}

// Runs once, on the first SetFollowedCar or LateUpdate, so `settings` and `store` must be set by
// then. A stored name wins over the settings' default, and ThirdPerson is the last resort.
void ChaseCamera::LoadMode() {
    modeLoaded_ = true;
    const std::string fallback = Settings().DefaultCameraMode;
    Mode mode = Mode::ThirdPerson;
    if (!ModeFromName(fallback, mode)) mode = Mode::ThirdPerson;
    if (store != nullptr) {
        const std::string stored = store->GetString(kModeKey, fallback);
        if (!ModeFromName(stored, mode)) {
            Log::Warningf("ChaseCamera: the stored camera mode '{}' is neither TPV nor FPV; using {}", stored,
                          fallback);
            if (!ModeFromName(fallback, mode)) mode = Mode::ThirdPerson;
        }
    }
    mode_ = mode;
}

void ChaseCamera::SetMode(Mode mode) {
    // Marks the mode as loaded so that a later LoadMode cannot replace this choice.
    modeLoaded_ = true;
    mode_ = mode;
    if (store != nullptr) store->SetString(kModeKey, NameOf(mode));
    if (car_ != nullptr) car_->interiorView = mode == Mode::FirstPerson;
    Snap();
}

void ChaseCamera::SetFollowedCar(GameObject* car) {
    // The mode must be known before interiorView is set from it below.
    if (!modeLoaded_) LoadMode();
    target_ = car;
    car_ = car != nullptr ? car->GetComponent<VDK_CarControllerV3>() : nullptr;
    pivot_ = nullptr;
    if (car_ != nullptr) {
        // Must come before CameraRotationCenter is read, so the pivot reflects this camera's
        // FRBalance.
        car_->InitializeCameraRotationCenter(Settings().FRBalance);
        pivot_ = car_->CameraRotationCenter;
        car_->interiorView = mode_ == Mode::FirstPerson;
    }
    Snap();
}

void ChaseCamera::OnFollowedCarCollision(const Collision& collision) {
    // Impacts add up to the cap: one at 10 m/s adds 0.12 m, one of about 29 m/s reaches 0.35 m by
    // itself.
    shake_ = std::min(kShakeMax, shake_ + glm::length(collision.relativeVelocity) * kShakePerMps);
}

void ChaseCamera::Snap() {
    if (target_ != nullptr) Follow(0.0f, true);
}

void ChaseCamera::LateUpdate() {
    // Loaded ahead of the toggle, which would otherwise flip the initial ThirdPerson rather than
    // the stored choice.
    if (!modeLoaded_) LoadMode();
    if (input != nullptr) {
        const InputAction* toggle = input->action("CameraMode");
        if (toggle != nullptr && toggle->WasPressedThisFrame()) ToggleMode();
    }
    if (target_ == nullptr || target_->isDestroyed()) return;
    // Real time: the camera keeps easing while a pause slows the game down.
    Follow(engine().time().unscaledDeltaTime(), false);
}

void ChaseCamera::Follow(float dt, bool snap) {
    // Without a controller or its specs there is no body shape to place the eye on, so first
    // person falls back to the chase view.
    if (mode_ == Mode::FirstPerson && car_ != nullptr && car_->carSpecs != nullptr) {
        FollowFirstPerson(dt, snap);
    } else {
        FollowThirdPerson(dt, snap);
    }
    if (shake_ > 0.0f && !snap) {
        shakeTime_ += dt;
        const Vector3 jolt(std::sin(shakeTime_ * 47.0f), std::sin(shakeTime_ * 61.0f + 1.3f), 0.0f);
        // Shakes sideways and up in the camera's own axes. The offset does not pile up, because
        // the next placement overwrites the position.
        transform().SetPosition(transform().position() + transform().rotation() * (jolt * shake_));
        // The proportional part alone would never reach zero; the constant 0.01 m/s ends the
        // shake.
        shake_ = std::max(0.0f, shake_ - shake_ * kShakeDecay * dt - 0.01f * dt);
    }
}

void ChaseCamera::FollowThirdPerson(float dt, bool snap) {
    const CameraModeSettings& s = Settings();
    const Transform& car = target_->transform();
    const Vector3 pivot = (pivot_ != nullptr ? pivot_->position() : car.position()) + math::kUp * kPivotLift;

    // Heading: the car's, turned towards where it slides, eased more firmly the faster it goes.
    const Vector3 forward = math::ProjectOnPlane(car.forward(), math::kUp);
    float wanted = std::atan2(forward.x, forward.z) * 57.29578f;
    float speed = 0.0f;
    if (car_ != nullptr) {
        speed = car_->speed;
        // At low speed or without forward drive the velocity's direction says little about a
        // slide, so the car's own heading is used.
        if (car_->rigid != nullptr && speed > 10.0f && car_->direction > 0) {
            const Vector3 v = math::ProjectOnPlane(car_->rigid->velocity(), math::kUp);
            const float slide = math::DeltaAngle(wanted, std::atan2(v.x, v.z) * 57.29578f);
            // With a multiplier of 0.5, a 20 degree slide turns the view by 10; slides beyond 45
            // degrees add no more.
            wanted += std::clamp(slide, -45.0f, 45.0f) * s.DriftAngleShiftMult;
        }
    }
    const float follow = math::Lerp(s.rotationDampingMin, s.rotationDampingMax, speed / kFullFollowSpeed);
    heading_ = EaseAngle(heading_, wanted, follow, dt, snap);
    height_ = Ease(height_, pivot.y + s.Height, s.heightDamping, dt, snap);

    const Quaternion yaw = math::Euler(0.0f, heading_, 0.0f);
    Vector3 eye = pivot - yaw * math::kForward * s.DeltaDistance;
    // The yaw gives only the horizontal offset; the height is the eased one, so the camera lags
    // over crests and dips. `look` is taken afterwards and still aims at the pivot.
    eye.y = height_;
    const Vector3 look = pivot - eye;
    transform().SetPositionAndRotation(eye,
                                       math::LookRotation(look) * math::Euler(s.CameraAngle, 0.0f, 0.0f));
    if (camera != nullptr) {
        // The floor of 1 keeps a zero MaxFovSpeed from dividing by zero.
        camera->fieldOfView = math::Lerp(s.MinimumFOV, s.MaximumFOV, speed / std::max(s.MaxFovSpeed, 1.0f));
        camera->nearClipPlane = 0.2f;
    }
}

void ChaseCamera::FollowFirstPerson(float dt, bool snap) {
    const CameraModeSettings& s = Settings();
    const Transform& car = target_->transform();
    const CarBodyShape& body = car_->carSpecs->BodyShape;
    // On the bonnet at the foot of the windscreen, on the car's centre line.
    const float groundY = -body.wheelRadius;
    // Heights count from the car's origin, with the ground one wheel radius below: radius 0.3,
    // beltline 0.9 and hood drop 0.2 give -0.3 + 0.9 - 0.1 = 0.5.
    const float bonnetY = groundY + body.beltlineHeight - 0.5f * body.hoodDrop;
    const float windscreenZ = body.cabinOffset + 0.5f * body.cabinLength;

    const Vector3 g = car_->GetLocalGForce();  // m/s², car axes
    lean_ = Ease(lean_, std::clamp(g.x * s.FpsRotMult * 9.81f, -s.FpsRotMax, s.FpsRotMax),
                 s.FpsRotLerp * 0.1f, dt, snap);
    surge_ =
        Ease(surge_, std::clamp(-g.z * 0.01f * s.FpsGMultZ, -0.15f, 0.15f), s.FpsGMultLerp * 4.0f, dt, snap);
    const Vector3 local(0.0f, bonnetY + kFirstPersonEyeLift, windscreenZ + 0.25f + surge_);

    // The car's heading and pitch, but only part of its roll (and never more than the tilt cap).
    const Vector3 euler = math::EulerAngles(car.rotation());
    // DeltaAngle makes the angle signed before clamping: 350 degrees becomes -10, which a plain
    // clamp would turn into the upper limit.
    const float pitch = std::clamp(math::DeltaAngle(0.0f, euler.x), -s.MaximumTilt, s.MaximumTilt);
    // With a stabilization of 0.8, a 10 degree roll leaves 2. The lean is added unscaled, and the
    // cap applies to the sum.
    const float roll =
        std::clamp(math::DeltaAngle(0.0f, euler.z) * (1.0f - s.FpsHorizonStabilization) + lean_,
                   -s.MaximumTilt, s.MaximumTilt);
    transform().SetPositionAndRotation(car.TransformPoint(local), math::Euler(pitch, euler.y, roll));
    if (camera != nullptr) {
        camera->fieldOfView = s.HoodCameraFOV;
        camera->nearClipPlane = 0.05f;
    }
}

}  // namespace sr
