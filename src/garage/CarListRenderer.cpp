/*
 * Renders the component's own scene through its camera into a private offscreen target, then
 * copies the pixels back to memory.
 */
#include "garage/CarListRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace sr {

bool CarListRenderer::Render() {
    if (renderer == nullptr || !renderer->initialized() || Camera3D == nullptr) {
        Log::Warningf("CarListRenderer: no {} to draw a car's picture with", Camera3D == nullptr ? "camera" : "renderer");
        return false;
    }
    // The target is made for the first picture and again when the size changes; otherwise it is
    // reused. A change of `samples` alone does not rebuild it.
    if (target_.width() != ImageWidth || target_.height() != ImageHeight) {
        std::string error;
        if (!target_.Create(ImageWidth, ImageHeight, samples, error)) {
            Log::Errorf("CarListRenderer: cannot make a {}x{} picture: {}", ImageWidth, ImageHeight, error);
            return false;
        }
    }
    const Scene* scene = gameObject().scene();
    if (scene == nullptr) return false;
    renderer->Render(*scene, nullptr, *Camera3D, RenderViewport{target_.framebuffer(), ImageWidth, ImageHeight});
    target_.ReadPixels(Result);
    // `Result` is already filled when the callback runs.
    if (OnRenderDone) OnRenderDone();
    return true;
}

}  // namespace sr
