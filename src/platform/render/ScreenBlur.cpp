/*
 * Blurs a finished frame in place through a chain of textures. Apply copies the frame into a
 * full-size texture, averages it down into the first small target, bounces it between the two
 * small targets for the horizontal and vertical passes, and blends the result over the source
 * framebuffer. Initialize must have succeeded first, and a nonzero vertex array is the sign of
 * that. The targets are built on demand and kept until the frame size changes or Release is
 * called, and every draw goes through DrawPass, which relies on state that Apply sets up.
 */
#include "platform/render/ScreenBlur.h"

#include <GL/glcorearb.h>

#include <algorithm>

namespace sr {

namespace {

// One triangle that covers the screen; its corners come from the vertex index alone.
const char* const kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Four bilinear taps around the centre average a 4x4 block of the full-size picture.
const char* const kDownsampleFragment = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uSource;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(uSource, 0));
    vec4 sum = texture(uSource, vUv + texel * vec2(-1.0, -1.0));
    sum += texture(uSource, vUv + texel * vec2(1.0, -1.0));
    sum += texture(uSource, vUv + texel * vec2(-1.0, 1.0));
    sum += texture(uSource, vUv + texel * vec2(1.0, 1.0));
    outColor = sum * 0.25;
}
)";

// A nine-tap Gaussian along one axis, folded into five bilinear taps.
const char* const kBlurFragment = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uSource;
uniform vec2 uDirection;
void main() {
    vec2 step = uDirection / vec2(textureSize(uSource, 0));
    vec4 sum = texture(uSource, vUv) * 0.2270270270;
    sum += texture(uSource, vUv + step * 1.3846153846) * 0.3162162162;
    sum += texture(uSource, vUv - step * 1.3846153846) * 0.3162162162;
    sum += texture(uSource, vUv + step * 3.2307692308) * 0.0702702703;
    sum += texture(uSource, vUv - step * 3.2307692308) * 0.0702702703;
    outColor = sum;
}
)";

// The amount goes out as alpha and the blend function in Apply does the mixing: 0.25 gives a
// quarter of the blurred picture and three quarters of the frame.
const char* const kCompositeFragment = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uSource;
uniform float uAmount;
void main() {
    outColor = vec4(texture(uSource, vUv).rgb, uAmount);
}
)";

// Integer division rounds down, so 1366 becomes 341. The lower bound of 1 keeps a frame under four
// pixels from asking for an empty texture.
int SmallSide(int side) { return std::max(1, side / ScreenBlur::kDownscale); }

}  // namespace

// The vertex array is deleted by Release, not here, so Release has to run before the object goes
// away.
ScreenBlur::~ScreenBlur() = default;

// Stops at the first program that does not build, with the reason in `error`. The vertex array is
// made last, so after a failed first call it is still 0 and Apply does nothing.
bool ScreenBlur::Initialize(std::string& error) {
    if (!downsampleProgram_.Build("blur-downsample", kFullScreenVertex, kDownsampleFragment, error)) return false;
    if (!blurProgram_.Build("blur", kFullScreenVertex, kBlurFragment, error)) return false;
    if (!compositeProgram_.Build("blur-composite", kFullScreenVertex, kCompositeFragment, error)) return false;
    blurDirection_ = blurProgram_.Uniform("uDirection");
    compositeAmount_ = compositeProgram_.Uniform("uAmount");
    // Uniform values are stored in the program, so pointing the sampler at unit 0 once is enough.
    // glUniform1i acts on the program in use, hence the Use before it.
    for (const ShaderProgram* program : {&downsampleProgram_, &blurProgram_, &compositeProgram_}) {
        program->Use();
        glUniform1i(program->Uniform("uSource"), 0);
    }
    glUseProgram(0);
    // The core profile refuses to draw without a bound vertex array, even though this one has no
    // attributes.
    glGenVertexArrays(1, &vertexArray_);
    return true;
}

void ScreenBlur::Release() {
    ReleaseTargets();
    downsampleProgram_.Release();
    blurProgram_.Release();
    compositeProgram_.Release();
    if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
    vertexArray_ = 0;
}

// Comparing the full-size copy is enough, because the small sizes follow from it. If one of the
// three cannot be made, all are released so that no partial set stays behind.
bool ScreenBlur::EnsureTargets(int width, int height) {
    if (width == copy_.width() && height == copy_.height() && copy_.colorTexture() != 0) return true;
    std::string error;
    const bool made = copy_.Create(width, height, 1, error, RenderTarget::Depth::Without) &&
                      small_[0].Create(SmallSide(width), SmallSide(height), 1, error, RenderTarget::Depth::Without) &&
                      small_[1].Create(SmallSide(width), SmallSide(height), 1, error, RenderTarget::Depth::Without);
    if (!made) ReleaseTargets();
    return made;
}

void ScreenBlur::ReleaseTargets() {
    copy_.Release();
    small_[0].Release();
    small_[1].Release();
}

// Expects texture unit 0 active, the vertex array bound and the program's other uniforms set.
// `source` must not be the texture attached to `target`, since sampling a texture while drawing
// into it is undefined.
void ScreenBlur::DrawPass(const ShaderProgram& program, std::uint32_t source, std::uint32_t target, int width,
                          int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    program.Use();
    glBindTexture(GL_TEXTURE_2D, source);
    // Vertex indices 0, 1 and 2 give the corners (0,0), (2,0) and (0,2), which land at (-1,-1),
    // (3,-1) and (-1,3) in clip space. The part outside the screen is clipped away.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Does nothing before Initialize, for an empty frame, for an amount of zero or less, or when the
// targets cannot be made. After a blur, `framebuffer` is bound with a full-size viewport, depth
// test and depth writes are on, and blending and culling are off.
void ScreenBlur::Apply(std::uint32_t framebuffer, int width, int height, float amount) {
    if (vertexArray_ == 0 || width <= 0 || height <= 0) return;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f || !EnsureTargets(width, height)) return;

    // The frame, resolved when multisampled, into a texture of its own size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_.framebuffer());
    // Both rectangles have the same size because GL does not allow a multisampled blit to scale.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray_);
    const int smallWidth = SmallSide(width);
    const int smallHeight = SmallSide(height);
    DrawPass(downsampleProgram_, copy_.colorTexture(), small_[0].framebuffer(), smallWidth, smallHeight);
    // Each pair goes from small_[0] to small_[1] and back, so the result is in small_[0] whatever
    // the number of pairs. The reach is 1 and then 2, which moves the outermost taps from about
    // 3.2 to 6.5 texels.
    for (int pass = 0; pass < kPasses; ++pass) {
        // Wider taps on the second pair soften it further at no extra cost.
        const float reach = 1.0f + static_cast<float>(pass);
        blurProgram_.Use();
        glUniform2f(blurDirection_, reach, 0.0f);
        DrawPass(blurProgram_, small_[0].colorTexture(), small_[1].framebuffer(), smallWidth, smallHeight);
        blurProgram_.Use();
        glUniform2f(blurDirection_, 0.0f, reach);
        DrawPass(blurProgram_, small_[1].colorTexture(), small_[0].framebuffer(), smallWidth, smallHeight);
    }

    // Back over the frame, mixed in by the amount.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    compositeProgram_.Use();
    glUniform1f(compositeAmount_, amount);
    DrawPass(compositeProgram_, small_[0].colorTexture(), framebuffer, width, height);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    // Depth writes must be on again before the next depth clear, because glClear obeys the mask.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace sr
