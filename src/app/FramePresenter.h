#pragma once

#include "platform/core/IEngineSystem.h"

namespace sr {

class GraphicsContext;
class Renderer;
class UiRenderer;

/// Draws each frame into the window: the scenes through their main camera,
/// the canvases over them, then shows the picture.
class FramePresenter : public IEngineSystem {
public:
    FramePresenter(GraphicsContext& context, Renderer& renderer, UiRenderer& ui)
        : context_(context), renderer_(renderer), ui_(ui) {}

    void OnFrameEnd(Engine& engine) override;

    /// False: frames are not drawn (an offscreen run that nobody sees draws only the pictures it takes).
    bool drawFrames = true;

private:
    GraphicsContext& context_;
    Renderer& renderer_;
    UiRenderer& ui_;
};

}  // namespace sr
