#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/EnvironmentSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ScreenBlur.h"
#include "platform/render/ShaderProgram.h"

namespace sr {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Scene;
class SceneManager;

/// Where a frame is drawn: a framebuffer (0 is the window's) and its size in pixels.
struct RenderViewport {
    std::uint32_t framebuffer = 0;
    int width = 0;
    int height = 0;
};

/// Forward renderer on OpenGL 3.3 core. Each frame: sky, then the opaque mesh
/// renderers of the scenes (culled by the camera's frustum and layer mask),
/// then transparent ones far to near, then particles. One sun, hemisphere
/// ambient, up to `maxLights` point and spot lights, sky reflections and fog.
/// Items that differ only in where they stand (the same mesh, slot and material:
/// the wheels of a car, its brake discs and calipers, a row of lamps) are drawn
/// with one instanced call. A camera's `blur` softens the finished picture.
/// Its working lists are kept between frames, so a steady scene allocates nothing.
class Renderer {
public:
    static constexpr int kLightLimit = 8;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds the shaders and buffers; needs a current GL context.
    bool Initialize(std::string& error);
    bool initialized() const { return initialized_; }
    /// Frees the GL objects (while the context is still current).
    void Shutdown();

    /// Draws `scene` (and `extra`, the objects kept across loads, when given) through `camera`.
    void Render(const Scene& scene, const Scene* extra, const Camera& camera, const RenderViewport& viewport);
    /// Draws the active and kept scenes through their main camera; with no
    /// camera, clears to black and draws nothing else.
    void RenderScenes(SceneManager& scenes, const RenderViewport& viewport);
    /// Enabled camera with the highest depth in the two scenes, or null.
    static Camera* FindMainCamera(const Scene& scene, const Scene* extra);

    const RenderStats& stats() const { return stats_; }
    /// Point and spot lights per frame, at most kLightLimit.
    void SetMaxLights(int count);
    int maxLights() const { return maxLights_; }
    /// Side of the sun's shadow map in texels; 0 switches sun shadows off.
    void SetShadowMapSize(int texels);
    int shadowMapSize() const { return shadowMapSize_; }
    /// Metres in front of the camera that receive sun shadows.
    void SetShadowDistance(float metres) { shadowDistance_ = metres > 1.0f ? metres : 1.0f; }

private:
    struct DrawItem {
        Mesh* mesh;
        const Material* material;
        int slot;
        Matrix4x4 model;
        float distanceSq;
        bool mirrored;
        float alpha;     ///< opacity multiplier: below 1 for see-through layers
        Vector3 centre;  ///< bounding sphere in the world
        float radius;
    };
    /// Two items one instanced call can draw: all but their placement alike.
    static bool SameBatch(const DrawItem& a, const DrawItem& b);
    struct FrameLights;
    /// Neighbouring items of a sorted list that one instanced call draws.
    struct DrawRun {
        std::uint32_t first = 0;     ///< index of its first item
        std::uint32_t count = 0;     ///< items in it
        std::uint32_t instance = 0;  ///< its first instance in the frame's instance buffer (runs of 2 or more)
    };
    /// One instance's placement as the shaders read it: the model matrix, then the normal matrix.
    struct InstanceData {
        float model[16];
        float normal[9];
    };

    void Collect(const Scene& scene, const Camera& camera, const Vector4 planes[6], const Vector3& eye);
    void CollectLights(const Scene& scene);
    void SetFrameUniforms(const ShaderProgram& program, const Camera& camera, const Matrix4x4& view,
                          const Matrix4x4& projection, const EnvironmentSettings& env,
                          const Vector3& sunDirection, const Vector3& sunColor);
    void DrawSky(const Matrix4x4& view, const Matrix4x4& projection, const Vector3& eye,
                 const EnvironmentSettings& env, const Vector3& sunDirection, const Vector3& sunColor);
    void DrawItems(const std::vector<DrawItem>& items, const std::vector<DrawRun>& runs);
    /// Splits a sorted list into runs and writes the instances of the runs of two or more.
    void BuildRuns(const std::vector<DrawItem>& items, std::vector<DrawRun>& runs);
    void UploadInstances();
    /// Points the bound mesh's per-instance inputs at a run's instances (with the normal matrices or not).
    void BindInstances(const DrawRun& run, bool normals);
    void UnbindInstances(bool normals);
    /// Draws the opaque items' depth as seen from the sun; returns its view-projection.
    Matrix4x4 DrawShadowMap(const Camera& camera, const Vector3& sunDirection);
    bool EnsureShadowMap();
    void ReleaseShadowMap();
    void DrawParticles(const Scene& scene, const Scene* extra, const Camera& camera, const Matrix4x4& view,
                       const Matrix4x4& projection, const EnvironmentSettings& env, const Vector3& eye);
    void BuildParticleQuads(const ParticleSystem& system, const Vector3& eye, const Vector3& cameraUp);

    bool initialized_ = false;
    ShaderProgram litProgram_;
    ShaderProgram skyProgram_;
    ShaderProgram particleProgram_;
    ShaderProgram shadowProgram_;
    ScreenBlur blur_;  ///< the camera's `blur`, applied after the scene
    int shadowMapSize_ = 1024;
    float shadowDistance_ = 70.0f;
    int shadowTextureSize_ = 0;  ///< size of the texture made, 0 when none
    std::uint32_t shadowFramebuffer_ = 0;
    std::uint32_t shadowTexture_ = 0;
    std::uint32_t skyVertexArray_ = 0;
    std::uint32_t particleVertexArray_ = 0;
    std::uint32_t particleBuffer_ = 0;
    std::size_t particleBufferBytes_ = 0;

    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> transparent_;
    std::vector<DrawRun> opaqueRuns_;
    std::vector<DrawRun> transparentRuns_;
    std::vector<InstanceData> instances_;
    std::uint32_t instanceBuffer_ = 0;
    std::size_t instanceBufferBytes_ = 0;
    std::vector<Light*> lights_;
    struct ParticleVertex {
        Vector3 position;
        Vector4 color;
        Vector2 uv;
    };
    std::vector<ParticleVertex> particleVertices_;
    int maxLights_ = kLightLimit;
    RenderStats stats_;
    struct Locations;
    std::unique_ptr<Locations> loc_;
};

}  // namespace sr
