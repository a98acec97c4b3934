/*
 * Makes an offscreen picture out of GL framebuffers, renderbuffers and a texture, and copies it
 * back to memory. Create builds either a single framebuffer that draws straight into the texture,
 * or a multisampled one plus a second framebuffer that Resolve copies into. A resolve framebuffer
 * of 0 is how the other methods tell the two apart. Calls that touch GL need its context current,
 * and several leave framebuffer 0 bound.
 */
#include "platform/render/RenderTarget.h"

#include <GL/glcorearb.h>

#include <algorithm>

namespace sr {
namespace {

// Checks whichever framebuffer is bound to GL_FRAMEBUFFER at that moment, so it must run before
// the binding moves on.
bool Complete(std::string& error) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    error = "framebuffer incomplete (status " + std::to_string(status) + ")";
    return false;
}

GLuint MakeColorTexture(int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; this texture has one level, and without this
    // line it would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace

RenderTarget::~RenderTarget() { Release(); }

// Names are zeroed after deletion, so a second call, or a call on a target that was not created,
// makes no GL calls.
void RenderTarget::Release() {
    if (drawFramebuffer_ != 0) glDeleteFramebuffers(1, &drawFramebuffer_);
    if (resolveFramebuffer_ != 0) glDeleteFramebuffers(1, &resolveFramebuffer_);
    if (colorBuffer_ != 0) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_ != 0) glDeleteRenderbuffers(1, &depthBuffer_);
    if (colorTexture_ != 0) glDeleteTextures(1, &colorTexture_);
    drawFramebuffer_ = resolveFramebuffer_ = colorBuffer_ = depthBuffer_ = colorTexture_ = 0;
    width_ = height_ = 0;
}

bool RenderTarget::Create(int width, int height, int samples, std::string& error, Depth depth) {
    // The old buffers go first, so a failed call leaves an empty target and not the previous
    // picture.
    Release();
    if (width <= 0 || height <= 0) {
        error = "a render target needs a positive size";
        return false;
    }
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples on a driver that offers 4 gives 4. The inner max keeps the upper bound
    // from dropping below the lower one, which std::clamp does not allow.
    samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    width_ = width;
    height_ = height;
    colorTexture_ = MakeColorTexture(width, height);

    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    if (samples_ > 1) {
        glGenRenderbuffers(1, &colorBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    }
    if (depth == Depth::With) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        // Attachments must agree on their sample count or the framebuffer is incomplete; 0 gives
        // the plain storage that matches the texture.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_ > 1 ? samples_ : 0, GL_DEPTH24_STENCIL8, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    bool ok = Complete(error);
    if (ok && samples_ > 1) {
        glGenFramebuffers(1, &resolveFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
        ok = Complete(error);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Partly built buffers are dropped after unbinding, so false comes with a size of 0 by 0.
    if (!ok) Release();
    return ok;
}

void RenderTarget::Resolve() {
    if (resolveFramebuffer_ == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    // A multisampled source needs source and destination rectangles of equal size, hence the same
    // corners twice.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::ReadPixels(PixelImage& image) {
    Resolve();
    // glReadPixels cannot read a multisampled framebuffer, so the resolved one is used when there
    // is one.
    ReadFramebuffer(resolveFramebuffer_ != 0 ? resolveFramebuffer_ : drawFramebuffer_, width_, height_,
                    image);
}

void RenderTarget::ReadFramebuffer(std::uint32_t framebuffer, int width, int height, PixelImage& image) {
    if (image.width() != width || image.height() != height) image.Resize(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    auto& pixels = image.pixels();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom-up; pictures run top-down.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Rows are swapped in pairs up to the middle: with height 5, row 0 trades with 4 and 1 with 3,
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* bottom = pixels.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
    }
}

}  // namespace sr
