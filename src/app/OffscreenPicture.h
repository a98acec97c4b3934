#pragma once

#include <memory>
#include <string>

#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"

namespace sr {

class Engine;
class GraphicsContext;
class PixelImage;

/// What draws a running game offscreen, as the window would show it: a GL
/// context without a display (or the one already current), the 3D renderer,
/// the UI renderer and the picture they draw into. The offscreen battle and
/// garage each own one.
class OffscreenPicture {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        int samples = 4;  ///< multisampling of the picture
        /// Make an offscreen GL context; false: one is already current (tests share one).
        bool makeContext = true;
    };

    OffscreenPicture();
    /// Frees the picture and the renderers while their context is still there, then the context.
    ~OffscreenPicture();
    OffscreenPicture(const OffscreenPicture&) = delete;
    OffscreenPicture& operator=(const OffscreenPicture&) = delete;

    /// Makes the context (when asked), the renderers and the picture; false with the reason in `error`.
    bool Create(const Options& options, std::string& error);
    /// True once `Create` has made a context of its own.
    bool hasContext() const { return context_ != nullptr; }

    /// Draws the engine's scenes (3D picture, then the UI of the active and persistent scenes).
    void Draw(Engine& engine);
    /// Copies the last drawn picture into `image`, top row first.
    void ReadPixels(PixelImage& image) { target_.ReadPixels(image); }

    Renderer& renderer() { return renderer_; }
    UiRenderer& ui() { return ui_; }
    int width() const { return options_.width; }
    int height() const { return options_.height; }

private:
    Options options_;
    std::unique_ptr<GraphicsContext> context_;
    Renderer renderer_;
    UiRenderer ui_;
    RenderTarget target_;
};

}  // namespace sr
