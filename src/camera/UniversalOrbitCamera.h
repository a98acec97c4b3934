#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class Image;
class InputSystem;
class Transform;
class UiEventSystem;

/// An orbit rig for menu scenes: this component sits on the pivot, the camera
/// is its child. The pivot follows `Target` and turns to the wanted angles
/// with smoothing (fraction frame time · `lerpTime` a frame); the camera's
/// local position eases to `newZoom` at `targetDistanceToObject` behind it.
///
/// Turning (degrees; yaw about up, pitch about the pivot's right):
/// - the mouse while its button is held: yaw −= d.x · `rotationSensitivity` · rotInvertX,
///   pitch += d.y · `rotationSensitivity` · rotInvertY (d in pixels, y up);
/// - one finger, the same with its movement; two or more fingers neither turn nor zoom;
/// - the right stick (no finger down): yaw −= v.x · rotInvertX, pitch += v.y · rotInvertY,
///   without the sensitivity;
/// - `autoRotate`: each frame pitch += sensitivity (`autoRotationSideVertical`) or yaw −= it.
/// Drags starting over the UI are ignored unless `workOverUI`. Pitch stays in
/// `tiltMinMax`, yaw in `rotationMinMax` (degrees; (0, 0) leaves the angle free).
///
/// A fade of `fadeColor` over the screen (`fadeImage`, on a canvas of its own)
/// starts opaque and clears over `fadeTime`; `ChangeTarget` fades to the colour,
/// switches the target at full colour and clears again.
class UniversalOrbitCamera : public Component {
public:
    InputSystem* input = nullptr;
    const UiEventSystem* uiEvents = nullptr;  ///< for `IsOverUI`; none: nothing is over the UI
    Transform* cameraTransform = nullptr;
    Transform* Target = nullptr;
    bool workOverUI = false;
    float targetDistanceToObject = 7.5f;  ///< m
    float rotationSensitivity = 0.2f;
    Vector2 rotationMinMax{0.0f};  ///< yaw limits, degrees
    Vector2 tiltMinMax{0.0f};      ///< pitch limits, degrees
    bool invertX = false;
    bool invertY = false;
    float rotInvertX = 1.0f;
    float rotInvertY = 1.0f;
    bool autoRotate = false;
    bool autoRotationSideVertical = false;
    float fadeTime = 0.3f;  ///< s
    Vector4 fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool fadeOut = true;
    float alpha = 1.0f;
    bool done = false;
    float lerpTime = 10.0f;
    Transform* newTarget = nullptr;
    Vector3 newRotation{0.0f};  ///< wanted Euler angles (pitch, yaw, roll), degrees
    Vector3 newZoom{0.0f};      ///< wanted local position of the camera
    Vector3 resetRotation{0.0f};
    Vector3 resetZoom{0.0f};
    Image* fadeImage = nullptr;  ///< the full-screen picture the fade tints; may be null

    /// Fades to the colour, switches `Target` to `transform` at full colour, fades back.
    void ChangeTarget(Transform* transform);
    /// Starts a fade: out (from full colour to clear) or in (from clear to full colour).
    void CameraFade(bool out);
    /// True when that pointer (the mouse, or a finger by id) was over a UI element that caught it this frame.
    bool IsOverUI(int pointerId) const;
    /// Back to the angles and zoom it started with.
    void ResetView();
    /// The angles after the limits (both zero: free).
    static float Limit(float angle, const Vector2& minMax);

    void Start() override;
    void LateUpdate() override;

private:
    void Turn(float dx, float dy, float sensitivity);
    void ReadInput();
    void Follow(float dt);
    void StepFade(float dt);

    bool dragAllowed_ = false;  ///< the current drag did not start over the UI (or may)
};

}  // namespace sr
