#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class InputSystem;
class Transform;

/// The garage camera: orbits `target` while the press area behind the menus
/// is held (`pressing`), turned by the drag of the mouse or of the first
/// finger. Yaw `x` and pitch `y` are degrees; the camera stands `distance`
/// metres from the target, looking at it.
///
/// Each frame, after the other updates, while pressing:
/// - pointer = first finger's movement / 20 (`needTouch`, the phone profile;
///   with no finger down the previous pointer stays), else the mouse axes / 3;
/// - x += screenScale · pointer.x · xSpeed · distance · 0.02,
///   y −= screenScale · pointer.y · ySpeed · 0.02, `screenScale` = 1366 / screen width;
/// - y wrapped once by ±360 and clamped to yMinLimit..yMaxLimit.
/// The mouse axes are the pointer's movement in pixels × `kMouseAxisPerPixel`
/// (y up), the scroll axis the wheel's notches × `kScrollPerNotch`.
///
/// Besides the drag: the wheel (while the pointer is over the press area) and
/// a two-finger pinch zoom, distance −= 5 · scroll clamped to
/// distanceMin..distanceMax; after `idleDelay` seconds without a drag the
/// view turns slowly by `idleSpeed` degrees per second. Releasing the press
/// area freezes the view where it is.
///
/// Framing: `framing` says where on the screen the target should stand, as an
/// offset from the viewport's centre in fractions of the viewport (x right,
/// y up); the camera's lens shift follows it by the fraction
/// min(frame time · `framingLerp`, 1) a frame, so the car glides beside a side
/// panel as it opens and back to the centre as it closes.
class MouseOrbitImproved : public Component {
public:
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kScrollPerNotch = 0.1f;
    /// Pinch: this many pixels of change in the fingers' spread count as one scroll unit.
    static constexpr float kPinchPixelsPerScroll = 200.0f;

    InputSystem* input = nullptr;
    bool pressing = false;
    bool hovered = false;  ///< the pointer is over the press area (the wheel zooms)
    float screenScale = 1.0f;
    bool needTouch = true;
    Transform* target = nullptr;
    Transform* cam = nullptr;  ///< the camera's transform; this object's when null
    float distance = 5.0f;
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    float pointer_x = 0.0f;
    float pointer_y = 0.0f;
    float x = 0.0f;  ///< yaw, degrees
    float y = 0.0f;  ///< pitch, degrees (positive looks down on the target)
    /// Point of the target the camera looks at, in the target's space (the car's middle, not its floor).
    Vector3 targetOffset{0.0f};
    float idleDelay = 4.0f;  ///< s
    float idleSpeed = 5.0f;  ///< degrees per second
    Vector2 framing{0.0f};    ///< where the target should stand: offset from the viewport's centre, fractions
    float framingLerp = 8.0f;  ///< per second; how fast the shown framing follows `framing`

    /// The framing on show now (the camera's lens shift).
    const Vector2& shownFraming() const { return shownFraming_; }
    /// One step of the shown framing toward `framing` after `seconds` of unscaled time.
    void StepFraming(float seconds);

    void OnPointerDown() { OnPress(true); }
    void OnPointerUp() { OnPress(false); }
    void OnPress(bool isPressed);

    /// One drag step with a pointer movement already in axis units (what the frame's input gives).
    void ApplyDrag(float pointerX, float pointerY);
    /// One zoom step: distance −= 5 · scroll, clamped.
    void ApplyScroll(float scroll);
    /// Clamps a pitch as the drag does: wrapped once by ±360, then into the limits.
    float ClampPitch(float pitch) const;
    /// Puts the camera where yaw, pitch and distance say.
    void PlaceCamera();

    void Start() override;
    void LateUpdate() override;

private:
    Transform& CameraTransform();
    void ReadPointer();
    float PinchScroll();

    float idleSeconds_ = 0.0f;
    float lastSpread_ = -1.0f;
    Vector2 shownFraming_{0.0f};
};

}  // namespace sr
