/*
 * Turns drags, pinches and wheel movement into a yaw, a pitch and a distance, and rebuilds the
 * camera's pose from them. LateUpdate runs the chain: gather input, change the three values, add
 * the idle turn, step the framing, then place the camera. The pose itself is not eased; only the
 * lens shift glides.
 */
#include "camera/MouseOrbitImproved.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace sr {

void MouseOrbitImproved::OnPress(bool isPressed) {
    pressing = isPressed;
    if (isPressed) {
        // A new drag starts from rest, not from the last finger's movement.
        pointer_x = 0.0f;
        pointer_y = 0.0f;
    }
}

Transform& MouseOrbitImproved::CameraTransform() { return cam != nullptr ? *cam : transform(); }

void MouseOrbitImproved::Start() {
    const Vector3 angles = math::EulerAngles(CameraTransform().rotation());
    x = angles.y;
    // Makes the pitch signed, so 350 becomes -10 and fits limits around zero. The yaw has no
    // limits and stays as read.
    y = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
    const float width = input != nullptr ? input->screenSize().x : 0.0f;
    if (width > 0.0f) screenScale = 1366.0f / width;
    // A camera that carries a body is turned by the orbit alone, never spun by a bump.
    if (auto* body = CameraTransform().gameObject().GetComponent<Rigidbody>())
        body->SetConstraints(body->constraints() | kFreezeRotation);
    if (target != nullptr) PlaceCamera();
}

// Turns 370 into 10 and -365 into -5 before the limits apply; a single wrap covers angles down to
// -720 and up to 720.
float MouseOrbitImproved::ClampPitch(float pitch) const {
    if (pitch < -360.0f) pitch += 360.0f;
    if (pitch > 360.0f) pitch -= 360.0f;
    return math::Clamp(pitch, yMinLimit, yMaxLimit);
}

void MouseOrbitImproved::ApplyDrag(float pointerX, float pointerY) {
    // With the default speeds and distance and a scale of 1, a pointer of 1 yaws by 12 degrees but
    // pitches by 2.4, since only yaw grows with distance.
    x += screenScale * pointerX * xSpeed * distance * 0.02f;
    y -= screenScale * pointerY * ySpeed * 0.02f;
    y = ClampPitch(y);
}

void MouseOrbitImproved::ApplyScroll(float scroll) {
    distance = math::Clamp(distance - 5.0f * scroll, distanceMin, distanceMax);
}

void MouseOrbitImproved::PlaceCamera() {
    if (target == nullptr) return;
    const Quaternion rotation = math::Euler(y, x, 0.0f);
    const Vector3 focus = target->TransformPoint(targetOffset);
    // Stepping back along the view's own forward axis keeps the focus straight ahead at any angle.
    CameraTransform().SetPositionAndRotation(focus + rotation * Vector3(0.0f, 0.0f, -distance), rotation);
}

void MouseOrbitImproved::StepFraming(float seconds) {
    // Capped at 1 so a long frame cannot overshoot; at 1/60 s the default rate closes about 13% of
    // the gap.
    const float t = std::min(std::max(seconds, 0.0f) * framingLerp, 1.0f);
    shownFraming_ += (framing - shownFraming_) * t;
    // The last hair of the glide is not worth a redraw of its own.
    if (glm::length(framing - shownFraming_) < 1e-4f) shownFraming_ = framing;
    Camera* camera = CameraTransform().gameObject().GetComponent<Camera>();
    if (camera != nullptr) camera->lensShift = shownFraming_;
}

void MouseOrbitImproved::ReadPointer() {
    if (input == nullptr) return;
    if (needTouch) {
        if (input->touchCount() > 0) {
            const Vector2 d = input->GetTouch(0).deltaPosition / 20.0f;
            pointer_x = d.x;
            pointer_y = d.y;
        }
        return;
    }
    const Vector2 axes = input->mouseDelta() * kMouseAxisPerPixel / 3.0f;
    pointer_x = axes.x;
    pointer_y = axes.y;
}

float MouseOrbitImproved::PinchScroll() {
    if (input == nullptr || input->touchCount() < 2) {
        // A negative spread means no pinch is running, so the next one starts with zero scroll
        // instead of jumping from an old spread.
        lastSpread_ = -1.0f;
        return 0.0f;
    }
    const float spread = glm::length(input->GetTouch(0).position - input->GetTouch(1).position);
    const float scroll = lastSpread_ < 0.0f ? 0.0f : (spread - lastSpread_) / kPinchPixelsPerScroll;
    lastSpread_ = spread;
    return scroll;
}

void MouseOrbitImproved::LateUpdate() {
    if (target == nullptr) return;
    // Called every frame with a target, pressed or not, so that lifting a finger resets the stored
    // spread.
    const float pinch = PinchScroll();
    const bool pinching = input != nullptr && input->touchCount() >= 2;
    if (pressing && !pinching) {
        ReadPointer();
        ApplyDrag(pointer_x, pointer_y);
    }
    float scroll = pinch;
    if (input != nullptr && (hovered || pressing)) scroll += input->mouseWheel() * kScrollPerNotch;
    if (scroll != 0.0f) ApplyScroll(scroll);

    const float dt = engine().time().unscaledDeltaTime();
    // Holding the press area or zooming counts as activity, even when the pointer is still.
    idleSeconds_ = pressing || scroll != 0.0f ? 0.0f : idleSeconds_ + dt;
    if (idleSeconds_ > idleDelay) x += idleSpeed * dt;
    StepFraming(dt);
    PlaceCamera();
}

}  // namespace sr
