/*
 * Draws a frame from one or two scenes into a framebuffer. Render picks the environment and sun,
 * collects visible mesh parts into an opaque and a see-through list, sorts them, and groups equal
 * neighbours into runs that one instanced call can draw. It then draws the shadow map, sky, opaque
 * parts, see-through parts, particles and blur, in that order, since each step relies on the depth
 * or colour left by those before. The lists, instance data and statistics are members refilled per
 * frame, so the helpers count on Render's order of calls. Initialize must succeed first, with a GL
 * context current.
 */
#include "platform/render/Renderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/GlConventions.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RendererInternals.h"
#include "platform/render/RendererShaders.h"

namespace sr {

using render_detail::FrustumPlanes;
using render_detail::SetMatrix;
using render_detail::SetVector;
using render_detail::SphereVisible;

namespace {

// Built once and kept for the whole run, because Render holds a pointer to the settings it chose
// until the frame is done.
const EnvironmentSettings& DefaultEnvironment() {
    static const EnvironmentSettings day = EnvironmentSettings::Day();
    return day;
}

}  // namespace

Renderer::Renderer() : loc_(std::make_unique<Locations>()) {}

// Deletes GL objects if Initialize succeeded, so the context must still be current at that point.
Renderer::~Renderer() { Shutdown(); }

// The upper bound matters: SetFrameUniforms fills fixed arrays of kLightLimit entries with up to
// maxLights_ lights.
void Renderer::SetMaxLights(int count) { maxLights_ = std::clamp(count, 0, kLightLimit); }

void Renderer::SetShadowMapSize(int texels) { shadowMapSize_ = std::clamp(texels, 0, 8192); }

// Builds the programs, looks up their uniform locations once so that drawing needs no lookups by
// name, and creates the buffers. It stops at the first program that fails, with the reason in
// error, and initialized_ stays false, so Render draws nothing. A repeated call after success
// returns at once.
bool Renderer::Initialize(std::string& error) {
    if (initialized_) return true;
    using S = RendererShaders;
    if (!litProgram_.Build("lit", S::kLitVertex, S::Fragment(S::kLitFragmentBody).c_str(), error)) return false;
    if (!skyProgram_.Build("sky", S::kSkyVertex, S::Fragment(S::kSkyFragmentBody).c_str(), error)) return false;
    if (!particleProgram_.Build("particles", S::kParticleVertex, S::Fragment(S::kParticleFragmentBody).c_str(),
                                error)) {
        return false;
    }
    if (!shadowProgram_.Build("shadow", S::kShadowVertex, S::kShadowFragment, error)) return false;
    if (!blur_.Initialize(error)) return false;
    Locations& l = *loc_;
    const ShaderProgram& p = litProgram_;
    l.model = p.Uniform("uModel");
    l.normalMatrix = p.Uniform("uNormalMatrix");
    l.viewProjection = p.Uniform("uViewProjection");
    l.instanced = p.Uniform("uInstanced");
    l.color = p.Uniform("uColor");
    l.alphaScale = p.Uniform("uAlphaScale");
    l.emission = p.Uniform("uEmission");
    l.unlit = p.Uniform("uUnlit");
    l.diffuse = p.Uniform("uDiffuse");
    l.specular = p.Uniform("uSpecular");
    l.shininess = p.Uniform("uShininess");
    l.metallic = p.Uniform("uMetallic");
    l.reflectivity = p.Uniform("uReflectivity");
    l.clearCoat = p.Uniform("uClearCoat");
    l.sparkle = p.Uniform("uSparkle");
    l.detail = p.Uniform("uDetail");
    l.detailScale = p.Uniform("uDetailScale");
    l.detailStrength = p.Uniform("uDetailStrength");
    l.cameraPos = p.Uniform("uCameraPos");
    l.sunDirection = p.Uniform("uSunDirection");
    l.sunColor = p.Uniform("uSunColor");
    l.ambientSky = p.Uniform("uAmbientSky");
    l.ambientGround = p.Uniform("uAmbientGround");
    l.fogColor = p.Uniform("uFogColor");
    l.fogDensity = p.Uniform("uFogDensity");
    l.skyZenith = p.Uniform("uSkyZenith");
    l.skyHorizon = p.Uniform("uSkyHorizon");
    l.groundColor = p.Uniform("uGroundColor");
    l.exposure = p.Uniform("uExposure");
    l.lightCount = p.Uniform("uLightCount");
    l.lightPosition = p.Uniform("uLightPosition");
    l.lightColor = p.Uniform("uLightColor");
    l.lightSpot = p.Uniform("uLightSpot");
    l.lightSpotInner = p.Uniform("uLightSpotInner");
    l.shadowOn = p.Uniform("uShadowOn");
    l.shadowViewProjection = p.Uniform("uShadowViewProjection");
    l.shadowMap = p.Uniform("uShadowMap");
    l.shadowTexel = p.Uniform("uShadowTexel");
    l.shadowModelViewProjection = shadowProgram_.Uniform("uModelViewProjection");
    l.shadowViewProjectionOnly = shadowProgram_.Uniform("uViewProjection");
    l.shadowInstanced = shadowProgram_.Uniform("uInstanced");
    // A uniform location belongs to one program, so the sky's copies of names that the lit program
    // also has need fields of their own.
    const ShaderProgram& s = skyProgram_;
    l.skyInverseViewProjection = s.Uniform("uInverseViewProjection");
    l.skyCameraPos = s.Uniform("uCameraPos");
    l.skySunDirection = s.Uniform("uSunDirection");
    l.skySunColor = s.Uniform("uSunColor");
    l.skySunDisc = s.Uniform("uSunDisc");
    l.skyStars = s.Uniform("uStars");
    l.skyZenith2 = s.Uniform("uSkyZenith");
    l.skyHorizon2 = s.Uniform("uSkyHorizon");
    l.skyGround2 = s.Uniform("uGroundColor");
    l.skyExposure = s.Uniform("uExposure");
    const ShaderProgram& q = particleProgram_;
    l.particleViewProjection = q.Uniform("uViewProjection");
    l.particleCameraPos = q.Uniform("uCameraPos");
    l.particleFogColor = q.Uniform("uFogColor");
    l.particleFogDensity = q.Uniform("uFogDensity");
    l.particleExposure = q.Uniform("uExposure");

    // Stays without attributes: the sky's vertices take no inputs, but a core profile context
    // still wants a vertex array bound for a draw.
    glGenVertexArrays(1, &skyVertexArray_);
    glGenVertexArrays(1, &particleVertexArray_);
    glGenBuffers(1, &particleBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    // The vertex array remembers the buffer bound at each glVertexAttribPointer call, so the
    // buffer must be bound first. DrawParticles can later give the same buffer new storage without
    // repeating this layout.
    glBindVertexArray(particleVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glBindVertexArray(0);
    initialized_ = true;
    return true;
}

// Does nothing unless Initialize succeeded, and clears the flag at the end, so a second call
// returns at once and Initialize can build everything again.
void Renderer::Shutdown() {
    if (!initialized_) return;
    ReleaseShadowMap();
    blur_.Release();
    shadowProgram_.Release();
    litProgram_.Release();
    skyProgram_.Release();
    particleProgram_.Release();
    glDeleteVertexArrays(1, &skyVertexArray_);
    glDeleteVertexArrays(1, &particleVertexArray_);
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
    skyVertexArray_ = particleVertexArray_ = particleBuffer_ = instanceBuffer_ = 0;
    // The recorded sizes go back to 0 together with the buffers; otherwise a later Initialize
    // would make empty buffers that the upload code takes for large enough.
    particleBufferBytes_ = instanceBufferBytes_ = 0;
    initialized_ = false;
}

// The camera with the greatest depth wins. The comparison is strict, so among equals the first one
// found stays, and the given scene is searched before extra. Null means that neither scene offered
// a camera.
Camera* Renderer::FindMainCamera(const Scene& scene, const Scene* extra) {
    Camera* best = nullptr;
    auto consider = [&best](Camera& c) {
        if (best == nullptr || c.depth > best->depth) best = &c;
    };
    scene.ForEachObjectOfType<Camera>(consider);
    if (extra != nullptr) extra->ForEachObjectOfType<Camera>(consider);
    return best;
}

// Draws the active scene together with the persistent one, through the main camera of both. With
// no camera the target is cleared to black, so it does not keep an earlier picture.
void Renderer::RenderScenes(SceneManager& scenes, const RenderViewport& viewport) {
    const Scene& active = scenes.activeScene();
    const Scene& kept = scenes.persistentScene();
    if (Camera* camera = FindMainCamera(active, &kept)) {
        Render(active, &kept, *camera, viewport);
        return;
    }
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, viewport.framebuffer);
    glViewport(0, 0, viewport.width, viewport.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Adds an item per drawable material slot of each visible mesh, tested against the view by a
// bounding sphere. It appends, so Render clears the lists once and may call this for two scenes.
// Items hold plain pointers to mesh and material and are meant for the current frame.
void Renderer::Collect(const Scene& scene, const Camera& camera, const Vector4 planes[6],
                       const Vector3& eye) {
    scene.ForEachObjectOfType<MeshRenderer>([&](MeshRenderer& r) {
        // These have nothing to draw and count as neither drawn nor culled.
        if (!r.visible || !r.mesh || r.materials.empty() || r.mesh->indices().empty()) return;
        if (!camera.SeesLayer(r.gameObject().layer())) {
            ++stats_.objectsCulled;
            return;
        }
        const Matrix4x4 model = r.transform().localToWorldMatrix();
        const Bounds& b = r.mesh->bounds();
        const Vector3 centre = Vector3(model * Vector4(b.center(), 1.0f));
        // The columns' lengths are the scales along the model's axes; taking the largest keeps the
        // sphere around a mesh that is stretched along one axis.
        const float scale = std::max(
            {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
        // Half the box's diagonal reaches its corners. A box of 2 by 1 by 2 has a diagonal of 3,
        // so the radius is 1.5, or 3 when the largest scale is 2.
        const float radius = glm::length(b.size()) * 0.5f * scale;
        if (!SphereVisible(planes, centre, radius)) {
            ++stats_.objectsCulled;
            return;
        }
        ++stats_.objectsDrawn;
        const Vector3 offset = centre - eye;
        const float distanceSq = glm::dot(offset, offset);
        // A negative determinant means the transform mirrors the mesh, which reverses the winding
        // of its triangles; DrawItems switches the front face for such items.
        const bool mirrored = glm::determinant(Matrix4x4(model)) < 0.0f;
        // Objects on a see-through layer are faded by the camera's alpha, so even their opaque
        // materials go to the blended list below.
        const bool ghost = (camera.seeThroughMask & Camera::LayerBit(r.gameObject().layer())) != 0;
        const float alpha = ghost ? camera.seeThroughAlpha : 1.0f;
        const int slots = r.mesh->subMeshCount();
        for (int slot = 0; slot < slots; ++slot) {
            const Material* material = r.material(slot);
            if (material == nullptr || r.mesh->subMesh(slot).indexCount == 0) continue;
            DrawItem item{r.mesh.get(), material, slot, model, distanceSq, mirrored, alpha, centre, radius};
            (material->blend == BlendMode::Opaque && !ghost ? opaque_ : transparent_).push_back(item);
        }
    });
}

void Renderer::CollectLights(const Scene& scene) {
    scene.ForEachObjectOfType<Light>([&](Light& light) { lights_.push_back(&light); });
}

// Sets the uniforms that stay the same for the whole frame. The locations in loc_ were taken from
// the lit program, so that is the program to pass. It also reorders lights_ and removes the
// directional ones, so Render must look for the sun before this call.
void Renderer::SetFrameUniforms(const ShaderProgram& program, const Camera& camera, const Matrix4x4& view,
                                const Matrix4x4& projection, const EnvironmentSettings& env,
                                const Vector3& sunDirection, const Vector3& sunColor) {
    const Locations& l = *loc_;
    program.Use();
    SetMatrix(l.viewProjection, projection * view);
    SetVector(l.cameraPos, camera.transform().position());
    SetVector(l.sunDirection, sunDirection);
    SetVector(l.sunColor, sunColor);
    SetVector(l.ambientSky, env.ambientSky);
    SetVector(l.ambientGround, env.ambientGround);
    SetVector(l.fogColor, env.fogColor);
    glUniform1f(l.fogDensity, env.fogDensity);
    SetVector(l.skyZenith, env.skyZenith);
    SetVector(l.skyHorizon, env.skyHorizon);
    SetVector(l.groundColor, env.groundColor);
    glUniform1f(l.exposure, env.exposure);

    // The nearest point and spot lights to the camera light the frame.
    const Vector3 eye = camera.transform().position();
    std::erase_if(lights_, [](const Light* light) { return light->type == LightType::Directional; });
    // With 20 lamps and a limit of 8, the partial sort puts the nearest 8 in front in order of
    // distance and leaves the other 12 unsorted.
    const auto count = std::min<std::size_t>(lights_.size(), static_cast<std::size_t>(maxLights_));
    std::partial_sort(lights_.begin(), lights_.begin() + static_cast<std::ptrdiff_t>(count), lights_.end(),
                      [&eye](const Light* a, const Light* b) {
                          const Vector3 da = a->transform().position() - eye;
                          const Vector3 db = b->transform().position() - eye;
                          return glm::dot(da, da) < glm::dot(db, db);
                      });
    Vector4 positions[kLightLimit];
    Vector4 colors[kLightLimit];
    Vector4 spots[kLightLimit];
    float inner[kLightLimit];
    for (std::size_t i = 0; i < count; ++i) {
        const Light& light = *lights_[i];
        const bool spot = light.type == LightType::Spot;
        // The angle spans the whole cone, while the cosine is measured from its axis, hence the
        // half: a 60 degree spot gives cos 30, about 0.866.
        const float outerCos = std::cos(0.5f * light.spotAngle * math::kDeg2Rad);
        const float innerCos =
            std::cos(0.5f * std::min(light.innerSpotAngle, light.spotAngle) * math::kDeg2Rad);
        // Four values travel in each vector to save uniforms: range rides with position, the spot
        // flag with colour, and the outer cosine with direction.
        positions[i] = Vector4(light.transform().position(), std::max(light.range, 0.01f));
        colors[i] = Vector4(light.color * light.intensity, spot ? 1.0f : 0.0f);
        spots[i] = Vector4(light.direction(), outerCos);
        // A narrower cone has a larger cosine. The small step keeps the inner value above the
        // outer one even when both angles are equal, so the span between them is not zero.
        inner[i] = std::max(innerCos, outerCos + 1e-4f);
    }
    stats_.lightsUsed = static_cast<int>(count);
    glUniform1i(l.lightCount, static_cast<GLint>(count));
    // The arrays are left unfilled when no lamp was chosen, so nothing is sent and the count of 0
    // stands alone.
    if (count > 0) {
        const auto n = static_cast<GLsizei>(count);
        glUniform4fv(l.lightPosition, n, glm::value_ptr(positions[0]));
        glUniform4fv(l.lightColor, n, glm::value_ptr(colors[0]));
        glUniform4fv(l.lightSpot, n, glm::value_ptr(spots[0]));
        glUniform1fv(l.lightSpotInner, n, inner);
    }
}

// Fills the view with one screen-covering triangle. It runs before the meshes and leaves depth
// untouched, so whatever is drawn later covers it. Culling stays off on return; DrawItems switches
// it on itself.
void Renderer::DrawSky(const Matrix4x4& view, const Matrix4x4& projection, const Vector3& eye,
                       const EnvironmentSettings& env, const Vector3& sunDirection, const Vector3& sunColor) {
    const Locations& l = *loc_;
    skyProgram_.Use();
    // The inverse leads from screen positions back into the world, which gives the direction in
    // which each pixel looks.
    SetMatrix(l.skyInverseViewProjection, glm::inverse(projection * view));
    SetVector(l.skyCameraPos, eye);
    SetVector(l.skySunDirection, sunDirection);
    SetVector(l.skySunColor, sunColor);
    glUniform1f(l.skySunDisc, env.sunDiscSize);
    glUniform1f(l.skyStars, env.starBrightness);
    SetVector(l.skyZenith2, env.skyZenith);
    SetVector(l.skyHorizon2, env.skyHorizon);
    SetVector(l.skyGround2, env.groundColor);
    glUniform1f(l.skyExposure, env.exposure);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // the screen triangle's winding is not the meshes' convention
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    ++stats_.drawCalls;
    stats_.triangles += 1;
}

namespace {

/// The per-instance inputs of the lit and shadow programs: the model matrix's four columns, then
/// the normal matrix's three.
constexpr GLuint kInstanceModelLocation = 4;
// The model columns occupy locations 4 to 7, so the normal columns follow at 8 to 10. The shaders'
// input locations have to agree with both numbers.
constexpr GLuint kInstanceNormalLocation = 8;

}  // namespace

// Compares what DrawItems sets once per run; the model matrix is missing because it is sent per
// instance. A new per-item state that affects drawing has to be compared here too, or items would
// be drawn with the first one's value.
bool Renderer::SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.material == b.material && a.slot == b.slot && a.mirrored == b.mirrored &&
           a.alpha == b.alpha;
}

// Joins neighbours that SameBatch accepts, without reordering, so the far-to-near order of blended
// items survives. Items A A A B become a run of 3 starting at 0 and a run of 1 starting at 3.
// Matrices are appended to instances_ for runs of two or more; single items get theirs through
// uniforms.
void Renderer::BuildRuns(const std::vector<DrawItem>& items, std::vector<DrawRun>& runs) {
    runs.clear();
    for (std::uint32_t i = 0; i < items.size();) {
        std::uint32_t end = i + 1;
        while (end < items.size() && SameBatch(items[i], items[end])) ++end;
        DrawRun run{i, end - i, 0};
        if (run.count > 1) {
            // Taken before the loop appends, this is the index of the run's first matrix. The
            // opaque and blended runs share one array, so the second list's runs start where the
            // first list's ended.
            run.instance = static_cast<std::uint32_t>(instances_.size());
            for (std::uint32_t k = i; k < end; ++k) {
                InstanceData data;
                const Matrix4x4& model = items[k].model;
                std::memcpy(data.model, glm::value_ptr(model), sizeof(data.model));
                // The inverse transpose keeps normals at right angles to the surface when the
                // scale differs between axes.
                const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
                std::memcpy(data.normal, glm::value_ptr(normal), sizeof(data.normal));
                instances_.push_back(data);
            }
        }
        runs.push_back(run);
        i = end;
    }
}

// Sends the matrices of both lists in one go, so it has to follow the last BuildRuns and come
// before the draws that read them.
void Renderer::UploadInstances() {
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = instances_.size() * sizeof(InstanceData);
    if (bytes > instanceBufferBytes_) {
        // Growing at least twofold keeps reallocations rare: a buffer of 1000 bytes that needs
        // 1100 becomes 2000. New storage starts empty, and the copy below fills the part in use.
        instanceBufferBytes_ = std::max(bytes, instanceBufferBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBufferBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

// Points the per-instance inputs at the run's slice of the shared buffer. The settings go into the
// vertex array that is bound, so the mesh must be bound first, and UnbindInstances must follow
// while it still is. Pass normals as false when the draw needs positions alone.
void Renderer::BindInstances(const DrawRun& run, bool normals) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    // The run's start is built into the pointers as a byte offset, because the draw call itself
    // counts its instances from 0.
    const std::uintptr_t base = static_cast<std::uintptr_t>(run.instance) * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c) {
        const GLuint location = kInstanceModelLocation + c;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
        // A divisor of 1 moves this input on once per instance; with the default of 0 it would
        // advance with every vertex.
        glVertexAttribDivisor(location, 1);
    }
    if (!normals) return;
    for (GLuint c = 0; c < 3; ++c) {
        const GLuint location = kInstanceNormalLocation + c;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + c * 3 * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    }
}

void Renderer::UnbindInstances(bool normals) {
    // The mesh's vertex array keeps no per-instance input switched on for its next plain draw.
    for (GLuint c = 0; c < 4; ++c) glDisableVertexAttribArray(kInstanceModelLocation + c);
    if (normals)
        for (GLuint c = 0; c < 3; ++c) glDisableVertexAttribArray(kInstanceNormalLocation + c);
}

// Draws the runs in the order given and sends state only when it differs from the previous run.
// The local variables mirror what GL has been told, so they start from values set explicitly here.
// Blending and depth writes are the caller's choice, and the lit program must be in use.
void Renderer::DrawItems(const std::vector<DrawItem>& items, const std::vector<DrawRun>& runs) {
    const Locations& l = *loc_;
    const Mesh* boundMesh = nullptr;
    const Material* currentMaterial = nullptr;
    GLenum frontFace = GlConventions::kFrontFace;
    glFrontFace(frontFace);
    float alphaScale = 1.0f;
    glUniform1f(l.alphaScale, alphaScale);
    bool culling = true;
    glEnable(GL_CULL_FACE);
    glUniform1i(l.instanced, 0);
    for (const DrawRun& run : runs) {
        const DrawItem& item = items[run.first];
        if (item.mesh != boundMesh) {
            item.mesh->BindForDrawing();
            boundMesh = item.mesh;
        }
        const Material& m = *item.material;
        // Materials are compared by address, and the starting null makes the first run send all of
        // its values.
        if (&m != currentMaterial) {
            currentMaterial = &m;
            glUniform4f(l.color, m.color.x, m.color.y, m.color.z, m.color.w);
            SetVector(l.emission, m.emission);
            glUniform1i(l.unlit, m.shading == ShadingModel::Unlit ? 1 : 0);
            glUniform1f(l.diffuse, m.diffuse);
            glUniform1f(l.specular, m.specular);
            glUniform1f(l.shininess, std::max(m.shininess, 1.0f));
            glUniform1f(l.metallic, m.metallic);
            glUniform1f(l.reflectivity, m.reflectivity);
            glUniform1f(l.clearCoat, m.clearCoat);
            glUniform1f(l.sparkle, m.sparkle);
            glUniform1i(l.detail, static_cast<GLint>(m.detail));
            glUniform1f(l.detailScale, std::max(m.detailScale, 0.01f));
            glUniform1f(l.detailStrength, m.detailStrength);
            if (m.blend == BlendMode::Additive) {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            } else {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            // Equality means the state is wrong: double-sided with culling on has to switch it
            // off, and single-sided with culling off has to switch it on.
            if (m.doubleSided == culling) {
                culling = !m.doubleSided;
                culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
        }
        const GLenum wantedFace =
            item.mirrored ? GlConventions::kMirroredFrontFace : GlConventions::kFrontFace;
        if (wantedFace != frontFace) {
            frontFace = wantedFace;
            glFrontFace(frontFace);
        }
        if (item.alpha != alphaScale) {
            alphaScale = item.alpha;
            glUniform1f(l.alphaScale, alphaScale);
        }
        const SubMesh range = item.mesh->subMesh(item.slot);
        // With an index buffer bound, GL reads this pointer as a byte offset: first index 36 of
        // 4-byte indices gives 144.
        void* const firstIndex =
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(range.firstIndex) * sizeof(std::uint32_t));
        if (run.count == 1) {
            SetMatrix(l.model, item.model);
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix3fv(l.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT, firstIndex);
        } else {
            BindInstances(run, true);
            // Switched back to 0 after the draw, because the single-item branch relies on the
            // model uniform being used.
            glUniform1i(l.instanced, 1);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                                    firstIndex, static_cast<GLsizei>(run.count));
            glUniform1i(l.instanced, 0);
            UnbindInstances(true);
        }
        ++stats_.drawCalls;
        // Three indices make a triangle, so 36 indices in a run of 5 count as 60.
        stats_.triangles += static_cast<std::int64_t>(range.indexCount / 3) * run.count;
    }
    // The last run may have been mirrored or double-sided; later drawing starts from the usual
    // state again.
    glFrontFace(GlConventions::kFrontFace);
    glEnable(GL_CULL_FACE);
}

// Appends six vertices, two triangles, per live particle, turned towards the eye. A fast particle
// in a stretching system becomes a streak along its velocity; the others stand along the camera's
// up direction. The quad ends at the particle's position and extends back from it.
void Renderer::BuildParticleQuads(const ParticleSystem& system, const Vector3& eye, const Vector3& cameraUp) {
    for (int i = 0; i < system.aliveCount(); ++i) {
        const Particle& p = system.particle(i);
        const Vector4 color = system.ColorOf(p);
        const Vector3 toEye = math::Normalized(eye - p.position);
        const float speed = glm::length(p.velocity);
        Vector3 along;
        Vector3 side;
        float length = p.size;
        if (system.stretch > 0.0f && speed > 1e-3f) {
            along = p.velocity / speed;
            // The streak is as long as the way covered in stretch seconds, but not shorter than
            // the particle's size: speed 10 with stretch 0.05 gives 0.5.
            length = std::max(p.size, speed * system.stretch);
            side = math::Normalized(glm::cross(along, toEye));
        } else {
            side = math::Normalized(glm::cross(cameraUp, toEye));
            // The cross product of two perpendicular unit vectors is again a unit vector, so this
            // needs no normalizing.
            along = glm::cross(toEye, side);
        }
        if (glm::length(side) < 0.5f) continue;  // a streak pointing at the eye has no width on screen
        // Half the size to each side of the centre line makes the quad as wide as the particle's
        // size.
        side *= p.size * 0.5f;
        const Vector3 head = p.position;
        const Vector3 tail = p.position - along * length;
        const ParticleVertex quad[6] = {
            {tail - side, color, {-1.0f, 0.0f}}, {tail + side, color, {1.0f, 0.0f}},
            {head + side, color, {1.0f, 1.0f}},  {tail - side, color, {-1.0f, 0.0f}},
            {head + side, color, {1.0f, 1.0f}},  {head - side, color, {-1.0f, 1.0f}}};
        particleVertices_.insert(particleVertices_.end(), std::begin(quad), std::end(quad));
        ++stats_.particles;
    }
}

// Gathers the quads of both scenes into one list and draws them with a single call. It comes after
// the meshes, whose depth hides the particles behind them, and it relies on the depth test still
// being on.
void Renderer::DrawParticles(const Scene& scene, const Scene* extra, const Camera& camera,
                             const Matrix4x4& view, const Matrix4x4& projection,
                             const EnvironmentSettings& env, const Vector3& eye) {
    particleVertices_.clear();
    // Room for every particle the systems can hold, taken when they appear rather
    // than when their particles grow in play (a burst of sparks, a dust cloud).
    std::size_t mostVertices = 0;
    auto capacity = [&](ParticleSystem& system) {
        // Six vertices per particle: a system that may hold 200 reserves 1200. The live count
        // covers a system whose maximum is below the number it holds. Systems on unseen layers
        // count too, so showing them later needs no growth.
        mostVertices += 6 * static_cast<std::size_t>(std::max(system.maxParticles, system.aliveCount()));
    };
    scene.ForEachObjectOfType<ParticleSystem>(capacity);
    if (extra != nullptr) extra->ForEachObjectOfType<ParticleSystem>(capacity);
    if (mostVertices > particleVertices_.capacity()) particleVertices_.reserve(mostVertices);
    const Vector3 cameraUp = camera.transform().up();
    auto build = [&](ParticleSystem& system) {
        // Layers the camera does not see are skipped here, when the quads are built, so their
        // particles are missing from the statistics as well.
        if (camera.SeesLayer(system.gameObject().layer())) BuildParticleQuads(system, eye, cameraUp);
    };
    scene.ForEachObjectOfType<ParticleSystem>(build);
    if (extra != nullptr) extra->ForEachObjectOfType<ParticleSystem>(build);
    if (particleVertices_.empty()) return;

    const Locations& l = *loc_;
    particleProgram_.Use();
    SetMatrix(l.particleViewProjection, projection * view);
    SetVector(l.particleCameraPos, eye);
    SetVector(l.particleFogColor, env.fogColor);
    glUniform1f(l.particleFogDensity, env.fogDensity);
    glUniform1f(l.particleExposure, env.exposure);
    glBindVertexArray(particleVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    const std::size_t bytes = particleVertices_.size() * sizeof(ParticleVertex);
    if (bytes > particleBufferBytes_) {
        particleBufferBytes_ = std::max(bytes, particleBufferBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleBufferBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleVertices_.data());
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are simply added, so the result does not depend on drawing order and the particles
    // need no sorting. Alpha has no part in this blend.
    glBlendFunc(GL_ONE, GL_ONE);
    // Particles test depth without writing it, or a near one would cut its quad out of those
    // behind it.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices_.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<std::int64_t>(particleVertices_.size() / 3);
}

// Draws one frame of scene, and of extra when it is not null, as the camera sees it. Where one
// object is chosen out of several, such as the environment or the sun, scene is searched first and
// the first match wins.
void Renderer::Render(const Scene& scene, const Scene* extra, const Camera& camera,
                      const RenderViewport& viewport) {
    const auto started = std::chrono::steady_clock::now();
    // Cleared before the early return, so a frame that is not drawn reports zeros and not the last
    // frame's numbers.
    stats_ = {};
    if (!initialized_ || viewport.width <= 0 || viewport.height <= 0) return;

    const EnvironmentSettings* env = nullptr;
    auto findEnvironment = [&env](RenderEnvironment& e) {
        if (env == nullptr) env = &e.settings;
    };
    scene.ForEachObjectOfType<RenderEnvironment>(findEnvironment);
    if (extra != nullptr) extra->ForEachObjectOfType<RenderEnvironment>(findEnvironment);
    if (env == nullptr) env = &DefaultEnvironment();

    lights_.clear();
    CollectLights(scene);
    if (extra != nullptr) CollectLights(*extra);
    Vector3 sunDirection = math::Normalized(env->sunDirection);
    Vector3 sunColor = env->sunColor * env->sunIntensity;
    // The first directional light replaces the environment's sun, direction and colour together;
    // without one, the values set above stay.
    for (const Light* light : lights_) {
        if (light->type == LightType::Directional) {
            sunDirection = light->direction();
            sunColor = light->color * light->intensity;
            break;
        }
    }

    const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
    const Matrix4x4 view = camera.ViewMatrix();
    const Matrix4x4 projection = camera.ProjectionMatrix(aspect);
    const Vector3 eye = camera.transform().position();
    // View and projection are combined first, so the planes come out in world space, where Collect
    // places its spheres.
    Vector4 planes[6];
    FrustumPlanes(projection * view, planes);

    opaque_.clear();
    transparent_.clear();
    Collect(scene, camera, planes, eye);
    if (extra != nullptr) Collect(*extra, camera, planes, eye);
    // As much again as this frame saw is always kept free (room for three times as much
    // when the lists grow), so a busier view later in play (more traffic in sight) finds
    // them long enough without growing them mid-race.
    for (std::vector<DrawItem>* items : {&opaque_, &transparent_}) {
        // With 100 items and room for 150, the list is enlarged to 300; with room for 200 it stays
        // as it is.
        if (items->capacity() < 2 * items->size()) items->reserve(3 * items->size());
    }
    // Opaque: grouped by material and mesh to save state changes, and so that the items one
    // instanced call draws stand together; blended: far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.slot != b.slot) return a.slot < b.slot;
        return a.mirrored < b.mirrored;
    });
    // Blending mixes with what is already there, so the farther surface has to be drawn first. The
    // distance is measured to the centre of an object's bounds, and the slots of one mesh share
    // it.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distanceSq > b.distanceSq; });
    // BuildRuns only appends, so the matrices of the last frame must go before the two calls, and
    // not between them.
    instances_.clear();
    BuildRuns(opaque_, opaqueRuns_);
    BuildRuns(transparent_, transparentRuns_);
    UploadInstances();
    stats_.sceneMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    // The scissor box also limits glClear, so one left on by other drawing would leave part of the
    // target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // A sun low enough to matter casts shadows (moonlight is too faint to bother).
    const bool shadows =
        sunColor.x + sunColor.y + sunColor.z > 0.6f && sunDirection.y < -0.05f && EnsureShadowMap();
    // The tests before EnsureShadowMap come first on purpose: a sun colour of (0.1, 0.1, 0.2) sums
    // to 0.4, so no map is prepared. The identity is a placeholder, as the matrix is sent only
    // when shadows are on.
    const Matrix4x4 shadowViewProjection = shadows ? DrawShadowMap(camera, sunDirection) : Matrix4x4(1.0f);

    // Bound after the shadow pass, so the frame goes to the caller's target at its own size.
    glBindFramebuffer(GL_FRAMEBUFFER, viewport.framebuffer);
    glViewport(0, 0, viewport.width, viewport.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear leaves the depth buffer alone while depth writes are off, so this has to come before
    // it.
    glDepthMask(GL_TRUE);
    const Vector4 clear = camera.backgroundColor;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera.clearToSky) DrawSky(view, projection, eye, *env, sunDirection, sunColor);

    SetFrameUniforms(litProgram_, camera, view, projection, *env, sunDirection, sunColor);
    glUniform1i(loc_->shadowOn, shadows ? 1 : 0);
    // The shadow map lives on texture unit 1. Unit 0 is made active again at once, so later
    // texture binds do not replace it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(loc_->shadowMap, 1);
    if (shadows) {
        SetMatrix(loc_->shadowViewProjection, shadowViewProjection);
        // The size of one texel in texture coordinates: a map 2048 wide gives 1/2048.
        glUniform1f(loc_->shadowTexel, 1.0f / static_cast<float>(shadowTextureSize_));
    }
    DrawItems(opaque_, opaqueRuns_);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        // Blended surfaces still hide behind opaque ones but write no depth, so they do not block
        // blended items or particles drawn after them.
        glDepthMask(GL_FALSE);
        DrawItems(transparent_, transparentRuns_);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    DrawParticles(scene, extra, camera, view, projection, *env, eye);
    // The shadow map, vertex array and program are released, so GL code that runs after this frame
    // does not change or sample them by accident.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glUseProgram(0);
    // Blur works on the finished picture, so it comes after everything else that draws into the
    // framebuffer.
    if (camera.blur > 0.0f) {
        blur_.Apply(viewport.framebuffer, viewport.width, viewport.height, camera.blur);
        stats_.drawCalls += 2 + 2 * ScreenBlur::kPasses;
    }
    // Counted from the same start as sceneMilliseconds, so it contains that time and the two must
    // not be added.
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace sr
