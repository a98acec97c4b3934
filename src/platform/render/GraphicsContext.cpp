/*
 * Brings up SDL video, a window and an OpenGL 3.3 core context in that order, and takes them down
 * in reverse. Creation fills a half-built object step by step, so an early return lets the
 * destructor release just what was reached. Video must be started with the right driver before the
 * window, and the GL attributes must be set before it too, because they shape the window's pixel
 * format. Size queries and presenting then work on that one window.
 */
#include "platform/render/GraphicsContext.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace sr {
namespace {

constexpr const char* kOffscreenDriver = "offscreen";

// glGetString returns null on an error, and building a std::string from null is undefined, so that
// case becomes an empty string.
std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

/// The offscreen driver must be chosen before the video subsystem starts; once
/// it runs on another driver, an offscreen context cannot be had.
bool StartVideo(bool offscreen, std::string& error) {
    if (offscreen) {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            const char* current = SDL_GetCurrentVideoDriver();
            if (current == nullptr || std::strcmp(current, kOffscreenDriver) != 0) {
                error = std::string("the video subsystem already runs on driver '") +
                        (current ? current : "?") + "', not offscreen";
                return false;
            }
        } else {
            // Above any SDL_VIDEODRIVER in the environment: offscreen was asked for.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kOffscreenDriver, SDL_HINT_OVERRIDE);
        }
    } else if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a window: the environment or SDL's own choice again
    }
    // SDL counts these starts, so each success needs one matching SDL_QuitSubSystem; the
    // destructor makes that call.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::Create(const WindowOptions& options, std::string& error) {
    std::unique_ptr<GraphicsContext> context(new GraphicsContext());
    context->options_ = options;
    if (!StartVideo(options.offscreen, error)) return nullptr;
    // Set only after a successful start, so a failed Create does not quit a subsystem it never
    // started.
    context->videoInitialized_ = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Offscreen pictures multisample in their render targets; a window asks its display,
    // and tries again with fewer samples when the display has no such format.
    int samples = options.offscreen ? 0 : std::max(options.samples, 0);
    // Each failed try halves the sample count: 8 goes to 4, 2, then 1, which asks for no
    // multisampling and is the last try. A start of 0 or 1 gets a single try.
    while (true) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        context->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (context->window_ != nullptr) {
            context->glContext_ = SDL_GL_CreateContext(context->window_);
            if (context->glContext_ != nullptr) break;
        }
        // The text stays in `error` even if a later try succeeds, so callers must judge success by
        // the returned pointer.
        error = std::string(context->window_ == nullptr ? "cannot open a window: "
                                                        : "cannot create an OpenGL 3.3 core context: ") +
                SDL_GetError();
        // The pixel format is fixed when a window is created, so a retry with fewer samples needs
        // a new window. Clearing the pointer keeps the destructor from destroying the old one
        // again.
        if (context->window_ != nullptr) SDL_DestroyWindow(context->window_);
        context->window_ = nullptr;
        if (samples <= 1) return nullptr;
        samples /= 2;
    }
    SDL_GL_MakeCurrent(context->window_, static_cast<SDL_GLContext>(context->glContext_));
    if (!options.offscreen) {
        const bool set = SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0;
        // The interval is read back because a driver may accept the call and still not wait; vsync
        // counts as active only if it was asked for, accepted and reported.
        context->vsyncActive_ = options.vsync && set && SDL_GL_GetSwapInterval() != 0;
        if (options.vsync && !context->vsyncActive_)
            Log::Warningf("No vsync on this display: {}", SDL_GetError());
    }
    context->rendererName_ = GlString(GL_RENDERER);
    context->versionText_ = GlString(GL_VERSION);
    int gotSamples = 0;
    // Asks what the context really got, which can differ from the number requested.
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &gotSamples);
    Log::Infof("OpenGL {} on {} ({}x{}{}{})", context->versionText_, context->rendererName_,
               context->drawableWidth(), context->drawableHeight(), options.offscreen ? ", offscreen" : "",
               gotSamples > 1 ? fmt::format(", {}x multisampled", gotSamples) : std::string());
    return context;
}

GraphicsContext::~GraphicsContext() {
    // The context goes before the window it was made for, and both before the video subsystem they
    // depend on. The checks cover objects that Create gave up on partway.
    if (glContext_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoInitialized_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GraphicsContext::drawableWidth() const {
    int w = 0;
    int h = 0;
    // Counts pixels, not window units: on a high-DPI display a window 1280 units wide may be 2560
    // pixels wide.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GraphicsContext::drawableHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GraphicsContext::Present() {
    if (options_.offscreen) {
        glFlush();
    } else {
        SDL_GL_SwapWindow(window_);
    }
}

void GraphicsContext::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_)); }

int GraphicsContext::MaxRenderSize() const {
    GLint texture = 0;
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // Viewport width and height have separate limits, so four values compete: with 16384 for
    // texture and renderbuffer and 32768 for both viewport sides, the answer is 16384.
    return std::min({texture, renderbuffer, viewport[0], viewport[1]});
}

}  // namespace sr
