/*
 * Steps the camera's blur each frame toward the target the last event set.
 */
#include "camera/CameraBlur.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace sr {

void CameraBlur::Update() {
    if (camera == nullptr || camera->blur == target_) return;
    // With strength 1 and a 0.25 s fade, a 0.05 s frame steps 0.2.
    const float step = fadeSeconds > 0.0f ? strength * engine().time().unscaledDeltaTime() / fadeSeconds : 1.0f;
    // Stopping exactly at the target lets the equality test above end the fade.
    camera->blur = camera->blur < target_ ? std::min(camera->blur + step, target_)
                                          : std::max(camera->blur - step, target_);
}

}  // namespace sr
