#pragma once

#include <memory>
#include <string>

#include "platform/render/WindowOptions.h"

struct SDL_Window;

namespace sr {

/// The game's window and its OpenGL 3.3 core context, or, offscreen, a
/// context on SDL's offscreen driver (EGL, no display). Owns SDL's video
/// subsystem for as long as it lives.
class GraphicsContext {
public:
    /// Opens the window and makes its context current. Null, with the reason
    /// in `error`, when no context can be had (no display, no GL driver).
    static std::unique_ptr<GraphicsContext> Create(const WindowOptions& options, std::string& error);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    SDL_Window* window() const { return window_; }
    bool offscreen() const { return options_.offscreen; }
    const WindowOptions& options() const { return options_; }

    /// Size of the default framebuffer in pixels (follows window resizes).
    int drawableWidth() const;
    int drawableHeight() const;

    /// Shows the frame: swaps buffers (the offscreen surface is single-buffered,
    /// so there it only flushes).
    void Present();
    void MakeCurrent();
    /// True when buffer swaps wait for the display's refresh.
    bool vsyncActive() const { return vsyncActive_; }

    /// The largest width or height this context can render to offscreen and read
    /// back: the least of its texture, renderbuffer and viewport limits.
    int MaxRenderSize() const;

    /// GL_RENDERER and GL_VERSION of the context, for logs.
    const std::string& rendererName() const { return rendererName_; }
    const std::string& versionText() const { return versionText_; }

private:
    GraphicsContext() = default;

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool videoInitialized_ = false;
    bool vsyncActive_ = false;
    std::string rendererName_;
    std::string versionText_;
};

}  // namespace sr
