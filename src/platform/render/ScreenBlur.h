#pragma once

#include <cstdint>
#include <string>

#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"

namespace sr {

/// Softens a drawn frame behind a menu (the pause screen): the picture is copied out, shrunk to a
/// quarter of its size, blurred there by a few separable passes and drawn back over the frame,
/// mixed in by `amount` (0 leaves the frame as it was, 1 shows only the blurred picture).
/// The working textures are made when the frame's size changes and kept, so a steady frame
/// allocates nothing.
class ScreenBlur {
public:
    static constexpr int kDownscale = 4;  ///< the blurred picture is this many times smaller each way
    static constexpr int kPasses = 2;     ///< horizontal and vertical blur pairs at the small size

    ScreenBlur() = default;
    ~ScreenBlur();
    ScreenBlur(const ScreenBlur&) = delete;
    ScreenBlur& operator=(const ScreenBlur&) = delete;

    /// Builds the shaders; needs a current GL context.
    bool Initialize(std::string& error);
    /// Frees the GL objects (while the context is still current).
    void Release();

    /// Blurs what `framebuffer` (`width` x `height`, multisampled or not) holds, in place.
    void Apply(std::uint32_t framebuffer, int width, int height, float amount);

private:
    bool EnsureTargets(int width, int height);
    void ReleaseTargets();
    void DrawPass(const ShaderProgram& program, std::uint32_t source, std::uint32_t target, int width, int height);

    ShaderProgram downsampleProgram_;
    ShaderProgram blurProgram_;
    ShaderProgram compositeProgram_;
    int blurDirection_ = -1;   ///< uniform locations, looked up once
    int compositeAmount_ = -1;
    std::uint32_t vertexArray_ = 0;

    RenderTarget copy_;      ///< the frame, resolved, at full size
    RenderTarget small_[2];  ///< ping and pong at the small size
};

}  // namespace sr
