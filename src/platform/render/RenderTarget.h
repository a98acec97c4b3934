#pragma once

#include <cstdint>
#include <string>

#include "platform/render/PixelImage.h"

namespace sr {

/// An offscreen framebuffer (colour RGBA8 and depth) to draw into and read
/// back: screenshots, render tests, the car picture pass. The picture also
/// lives in a texture that UI images can show. With `samples` > 1 it draws
/// multisampled and resolves into the texture when read (or on `Resolve`).
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Whether the target has a depth (and stencil) buffer: a scene needs one,
    /// a full-screen pass over a picture does not.
    enum class Depth { With, Without };

    /// (Re)creates the buffers; needs a current GL context. False with the reason in `error`.
    bool Create(int width, int height, int samples, std::string& error, Depth depth = Depth::With);
    void Release();

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    /// Framebuffer to draw into.
    std::uint32_t framebuffer() const { return drawFramebuffer_; }

    /// Texture holding the picture (bottom row first, as GL keeps it); call
    /// `Resolve` after drawing when multisampled.
    std::uint32_t colorTexture() const { return colorTexture_; }
    /// Brings a multisampled picture into the texture (nothing to do otherwise).
    void Resolve();
    /// Copies the picture into `image` (resized to fit), top row first.
    void ReadPixels(PixelImage& image);
    /// The same from any framebuffer (0 is the window's) of that size.
    static void ReadFramebuffer(std::uint32_t framebuffer, int width, int height, PixelImage& image);

private:
    int width_ = 0;
    int height_ = 0;
    int samples_ = 1;
    std::uint32_t drawFramebuffer_ = 0;
    std::uint32_t colorBuffer_ = 0;  ///< multisampled colour (multisampled targets only)
    std::uint32_t depthBuffer_ = 0;  ///< none for a target made without depth
    std::uint32_t resolveFramebuffer_ = 0;  ///< framebuffer of the texture when multisampled
    std::uint32_t colorTexture_ = 0;
};

}  // namespace sr
