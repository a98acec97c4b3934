// The renderer's shadow pass: the sun's depth map over the stretch in front
// of the camera, drawn before the lit pass reads it.

#include "platform/render/Renderer.h"

#include <GL/glcorearb.h>

#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/GlConventions.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RendererInternals.h"

namespace sr {

using render_detail::FrustumPlanes;
using render_detail::SetMatrix;
using render_detail::SphereVisible;

// Zeroing both names and the size restores the state that EnsureShadowMap reads as "no map", so a
// repeated call deletes nothing and the next build starts fresh.
void Renderer::ReleaseShadowMap() {
    if (shadowFramebuffer_ != 0) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_ != 0) glDeleteTextures(1, &shadowTexture_);
    shadowFramebuffer_ = shadowTexture_ = 0;
    shadowTextureSize_ = 0;
}

bool Renderer::EnsureShadowMap() {
    // A size of zero or less means shadows are off. A map left from an earlier setting is freed
    // once, because the release also resets shadowTextureSize_.
    if (shadowMapSize_ <= 0) {
        if (shadowTextureSize_ != 0) ReleaseShadowMap();
        return false;
    }
    if (shadowTextureSize_ == shadowMapSize_) return true;
    ReleaseShadowMap();
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler gets the result of testing its reference depth against
    // the stored one, not the depth itself, and the linear filter can then soften the edge between
    // lit and shadowed texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading of colour must be switched off for the
    // framebuffer to count as complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // The zero size set below also sends later calls through the early return at the top, so a
        // failed build is not tried again until a size is set.
        ReleaseShadowMap();
        shadowMapSize_ = 0;  // this driver cannot: no shadows rather than a broken picture
        return false;
    }
    shadowTextureSize_ = shadowMapSize_;
    return true;
}

// Returns the world-to-clip matrix that the map was drawn with. Call it after EnsureShadowMap has
// returned true, since the texel size divides by shadowTextureSize_, and after opaqueRuns_ is
// filled. It leaves the shadow framebuffer and its viewport set, so the caller must bind its own
// target before drawing on.
Matrix4x4 Renderer::DrawShadowMap(const Camera& camera, const Vector3& sunDirection) {
    // An orthographic box along the sun over the stretch in front of the camera,
    // moved in whole texels so the shadows do not crawl as the camera moves.
    const float radius = shadowDistance_ * 0.5f;
    const Vector3 eye = camera.transform().position();
    // Pitch is dropped so that looking up or down does not move the box. A view straight up or
    // down leaves almost no flat length, and normalising that would give garbage, hence the fixed
    // fallback.
    Vector3 flatForward = camera.transform().forward();
    flatForward.y = 0.0f;
    flatForward = glm::length(flatForward) > 1e-3f ? glm::normalize(flatForward) : math::kForward;
    // With shadowDistance_ 100 the radius is 50 and the centre lies 40 ahead, so under an overhead
    // sun the box reaches at least 10 behind the eye and 90 in front.
    Vector3 centre = eye + flatForward * (radius * 0.8f);
    // A nearly vertical sun is almost parallel to the up vector, which would leave the turn about
    // its axis undefined, so another reference is used there.
    const Quaternion sunTurn =
        math::LookRotation(sunDirection, std::abs(sunDirection.y) > 0.99f ? math::kForward : math::kUp);
    // World size of one map texel: radius 50 on a 2048 map gives 100 / 2048, about 0.0488.
    const float texel = 2.0f * radius / static_cast<float>(shadowTextureSize_);
    Vector3 local = glm::inverse(sunTurn) * centre;
    // Snapping is done in the sun's own axes, where the texel grid lies: at 0.0488 per texel, x =
    // 10.03 is 205.4 texels and becomes 205, about 10.01. The z axis runs along the sun and does
    // not shift the grid, so it stays as it is.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = sunTurn * local;
    const float depth = 250.0f;  // reaches tall scenery up-sun of the box
    // The box starts half the depth up-sun of the centre, so near plane 0 lies 125 before it and
    // the far plane 125 beyond.
    const Matrix4x4 pose =
        glm::translate(Matrix4x4(1.0f), centre - sunDirection * (depth * 0.5f)) * glm::mat4_cast(sunTurn);
    const Matrix4x4 view = GlConventions::GameToGlEye() * glm::inverse(pose);
    const Matrix4x4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, depth);
    const Matrix4x4 viewProjection = projection * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowTextureSize_, shadowTextureSize_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // thin and open meshes (glass, barriers) cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, more on steep slopes, so that lit surfaces do not
    // shadow themselves.
    glPolygonOffset(1.5f, 2.0f);
    shadowProgram_.Use();
    Vector4 box[6];
    FrustumPlanes(viewProjection, box);
    SetMatrix(loc_->shadowViewProjectionOnly, viewProjection);
    glUniform1i(loc_->shadowInstanced, 0);
    const Mesh* bound = nullptr;
    for (const DrawRun& run : opaqueRuns_) {
        // The first item stands for the whole run: its material, mesh and slot are used for all
        // the instances.
        const DrawItem& item = opaque_[run.first];
        if (item.material->shading == ShadingModel::Unlit) continue;  // glows and markings cast nothing
        // Casts outside the shadowed stretch are skipped; a run is drawn whole once one of it casts inside.
        bool casts = false;
        for (std::uint32_t k = run.first; k < run.first + run.count && !casts; ++k)
            casts = SphereVisible(box, opaque_[k].centre, opaque_[k].radius);
        if (!casts) continue;
        if (item.mesh != bound) {
            item.mesh->BindForDrawing();
            bound = item.mesh;
        }
        const SubMesh range = item.mesh->subMesh(item.slot);
        // With an index buffer bound, GL takes this pointer as a byte offset: first index 300
        // becomes 1200.
        void* const firstIndex =
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(range.firstIndex) * sizeof(std::uint32_t));
        // A single item gets its full matrix as a uniform, while a longer run is drawn with the
        // instanced switch on. The switch goes back to 0 afterwards, or the next single item would
        // be drawn as instanced.
        if (run.count == 1) {
            SetMatrix(loc_->shadowModelViewProjection, viewProjection * item.model);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT, firstIndex);
        } else {
            BindInstances(run, false);
            glUniform1i(loc_->shadowInstanced, 1);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                                    firstIndex, static_cast<GLsizei>(run.count));
            glUniform1i(loc_->shadowInstanced, 0);
            UnbindInstances(false);
        }
        ++stats_.drawCalls;
        ++stats_.shadowDrawCalls;
        // A range of 300 indices in a run of 5 counts as 500 triangles.
        stats_.triangles += static_cast<std::int64_t>(range.indexCount / 3) * run.count;
    }
    // The offset and the culling switch are context-wide, so they are put back here before other
    // passes draw.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    return viewProjection;
}

}  // namespace sr
