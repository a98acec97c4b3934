/*
 * Draws the scenes, then the canvases over them, and presents the picture at the end of each
 * frame.
 */
#include "app/FramePresenter.h"

#include "platform/core/Engine.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"

namespace sr {

void FramePresenter::OnFrameEnd(Engine& engine) {
    if (!drawFrames) return;
    const RenderViewport viewport{0, context_.drawableWidth(), context_.drawableHeight()};
    renderer_.RenderScenes(engine.scenes(), viewport);
    // Unscaled time keeps the UI running when the game's time scale is 0.
    ui_.Draw(engine.scenes().activeScene(), &engine.scenes().persistentScene(), viewport,
             engine.time().unscaledDeltaTime());
    context_.Present();
}

}  // namespace sr
