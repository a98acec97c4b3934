/*
 * Owns the renderers and the render target that a running game is drawn into, with a GL context of
 * its own or the caller's current one. Creation must succeed before anything is drawn.
 */
#include "app/OffscreenPicture.h"

#include "platform/core/Engine.h"
#include "platform/render/GraphicsContext.h"

namespace sr {

OffscreenPicture::OffscreenPicture() = default;

OffscreenPicture::~OffscreenPicture() {
    // GL objects are released here, in the reverse order of their creation, because the context
    // member is destroyed only after this body.
    target_.Release();
    ui_.Shutdown();
    renderer_.Shutdown();
}

bool OffscreenPicture::Create(const Options& options, std::string& error) {
    options_ = options;
    if (options.makeContext) {
        WindowOptions window;
        window.offscreen = true;
        window.width = options.width;
        window.height = options.height;
        context_ = GraphicsContext::Create(window, error);
        if (!context_) {
            error = "no OpenGL context: " + error;
            return false;
        }
    }
    // Stops at the first part that fails, leaving its reason in `error`.
    return renderer_.Initialize(error) && ui_.Initialize(UiFontSettings{}, error) &&
           target_.Create(options.width, options.height, options.samples, error);
}

void OffscreenPicture::Draw(Engine& engine) {
    // Another context may have become current since the last draw; a borrowed one is left as the
    // caller set it.
    if (context_) context_->MakeCurrent();
    const RenderViewport viewport{target_.framebuffer(), options_.width, options_.height};
    renderer_.RenderScenes(engine.scenes(), viewport);
    ui_.Draw(engine.scenes().activeScene(), &engine.scenes().persistentScene(), viewport,
             engine.time().unscaledDeltaTime());
}

}  // namespace sr
