/*
 * Keeps wanted angles and a wanted camera offset, and eases the pivot and its camera towards them.
 * LateUpdate reads input, adds the automatic turn, then lets Follow limit the angles and move the
 * rig. StepFade comes last and swaps the target at full colour, so the pivot starts towards a new
 * target on the following frame.
 */
#include "camera/UniversalOrbitCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiPointer.h"

namespace sr {
namespace {

/// An Euler angle in (-180, 180], so limits on either side of zero read naturally.
float Signed(float degrees) {
    // fmod leaves a value between -360 and 360 with the sign of the input, so one correction is
    // enough: -190 becomes 170.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

}  // namespace

float UniversalOrbitCamera::Limit(float angle, const Vector2& minMax) {
    // Angles are not wrapped here, and std::clamp needs the minimum to be no larger than the
    // maximum.
    if (minMax.x == 0.0f && minMax.y == 0.0f) return angle;
    return std::clamp(angle, minMax.x, minMax.y);
}

void UniversalOrbitCamera::Start() {
    if (cameraTransform != nullptr) resetZoom = newZoom = cameraTransform->localPosition();
    const Vector3 angles = math::EulerAngles(transform().rotation());
    // Signed angles are needed because Follow clamps them: a starting tilt of 350 would otherwise
    // hit the upper limit instead of counting as -10.
    resetRotation = newRotation = Vector3(Signed(angles.x), Signed(angles.y), Signed(angles.z));
    // The signs are taken once, so changing invertX or invertY after Start has no effect.
    rotInvertX = invertX ? -1.0f : 1.0f;
    rotInvertY = invertY ? -1.0f : 1.0f;
}

// A second call before full colour replaces the waiting target and restarts the fade. A null one
// runs the fade but keeps the current target.
void UniversalOrbitCamera::ChangeTarget(Transform* transform) {
    newTarget = transform;
    CameraFade(false);  // to the colour; the switch happens at full colour
}

void UniversalOrbitCamera::CameraFade(bool out) {
    fadeOut = out;
    alpha = out ? 1.0f : 0.0f;
    done = false;
}

bool UniversalOrbitCamera::IsOverUI(int pointerId) const {
    return uiEvents != nullptr && uiEvents->IsPointerOverUi(pointerId);
}

// Changes only the wanted values; Follow then eases the view back.
void UniversalOrbitCamera::ResetView() {
    newRotation = resetRotation;
    newZoom = resetZoom;
}

void UniversalOrbitCamera::Turn(float dx, float dy, float sensitivity) {
    newRotation.y -= dx * sensitivity * rotInvertX;
    newRotation.x += dy * sensitivity * rotInvertY;
}

void UniversalOrbitCamera::ReadInput() {
    if (input == nullptr) return;
    // The mouse, while its button is held (a drag begun over the UI stays the UI's).
    if (input->GetMouseButtonDown(MouseButton::Left)) dragAllowed_ = workOverUI || !IsOverUI(UiPointer::kMouseId);
    // Mouse movement is ignored while fingers are down, so a touch also reported as a mouse cannot
    // turn the view twice.
    if (input->GetMouseButton(MouseButton::Left) && input->touchCount() == 0 && dragAllowed_) {
        const Vector2 d = input->mouseDelta();
        Turn(d.x, d.y, rotationSensitivity);
    }
    // One finger turns; two or more are a gesture this rig leaves alone.
    if (input->touchCount() == 1) {
        const Touch& touch = input->GetTouch(0);
        if (touch.phase == TouchPhase::Began) dragAllowed_ = workOverUI || !IsOverUI(touch.fingerId);
        if (dragAllowed_ && touch.phase == TouchPhase::Moved) {
            Turn(touch.deltaPosition.x, touch.deltaPosition.y, rotationSensitivity);
        }
    } else if (input->touchCount() == 0) {
        const Vector2 v(input->GetGamepadAxis(GamepadAxis::RightX), input->GetGamepadAxis(GamepadAxis::RightY));
        if (v.x != 0.0f || v.y != 0.0f) Turn(v.x, v.y, 1.0f);
        if (input->GetGamepadButton(GamepadButton::RightStick)) ResetView();
    }
}

void UniversalOrbitCamera::Follow(float dt) {
    const float fraction = std::min(dt * lerpTime, 1.0f);
    if (Target != nullptr) transform().SetPosition(glm::mix(transform().position(), Target->position(), fraction));
    if (cameraTransform != nullptr) {
        // Only x and y of newZoom count here; the depth comes from targetDistanceToObject.
        const Vector3 wanted(newZoom.x, newZoom.y, -targetDistanceToObject);
        cameraTransform->SetLocalPosition(glm::mix(cameraTransform->localPosition(), wanted, fraction));
    }
    // The limited angle is stored back, so dragging past a limit builds up no excess and reversing
    // the drag takes effect at once.
    newRotation.x = Limit(newRotation.x, tiltMinMax);
    newRotation.y = Limit(newRotation.y, rotationMinMax);
    const Quaternion wanted = math::Euler(newRotation.x, newRotation.y, newRotation.z);
    transform().SetRotation(math::Slerp(transform().rotation(), wanted, std::min(dt * lerpTime, 1.0f)));
}

void UniversalOrbitCamera::StepFade(float dt) {
    if (done) return;
    // A fadeTime of zero or less finishes each direction in a single step.
    const float step = fadeTime > 0.0f ? dt / fadeTime : 1.0f;
    alpha += fadeOut ? -step : step;
    if (fadeOut && alpha <= 0.0f) {
        alpha = 0.0f;
        done = true;
    } else if (!fadeOut && alpha >= 1.0f) {
        if (newTarget != nullptr) {
            Target = newTarget;
            newTarget = nullptr;
        }
        // Full colour is only the turning point: the fade now runs back to clear, and `done` is
        // set there.
        fadeOut = true;
        alpha = 1.0f;
    }
}

void UniversalOrbitCamera::LateUpdate() {
    const float dt = engine().time().unscaledDeltaTime();
    ReadInput();
    // The limits in Follow apply to this turn too, so it stops at a limit if one is set.
    if (autoRotate) {
        if (autoRotationSideVertical) {
            newRotation.x += rotationSensitivity;
        } else {
            newRotation.y -= rotationSensitivity;
        }
    }
    Follow(dt);
    StepFade(dt);
    if (fadeImage != nullptr) {
        fadeImage->color = Vector4(fadeColor.x, fadeColor.y, fadeColor.z, fadeColor.w * alpha);
        // The two are equal only when the image's state is wrong, shown after the end or hidden
        // during a fade, so SetActive runs only on a change.
        if (fadeImage->gameObject().activeSelf() == done) fadeImage->gameObject().SetActive(!done);
    }
}

}  // namespace sr
