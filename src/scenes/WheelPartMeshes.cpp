/*
 * Turns a wheel part's resource path into a procedural mesh and a scene object. Instantiate asks
 * MeshFor for the mesh, which is built on first use and then kept by path and size, and pairs it
 * with one of four shared materials. A rim's look is derived from its id by a hash, so the same id
 * gives the same spokes each time.
 */
#include "scenes/WheelPartMeshes.h"

#include <fmt/format.h>

#include "garage/WheelsTuningController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMeshes.h"

namespace sr {
namespace {

// The cast to unsigned char keeps the result the same whether char is signed or not, and unsigned
// overflow simply wraps. "ab" gives 97 * 31 + 98 = 3105.
unsigned HashOf(std::string_view text) {
    unsigned h = 0;
    for (char c : text) h = h * 31u + static_cast<unsigned char>(c);
    return h;
}

// A text shorter than the prefix is no problem: substr stops at its end and the comparison fails.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// Size index of a tyre name ("TYRE_S" 0, "TYRE_M" 1, "TYRE_L" 2); -1 for another.
int TyreSizeOf(std::string_view name) {
    if (name == "TYRE_S") return 0;
    if (name == "TYRE_M") return 1;
    if (name == "TYRE_L") return 2;
    return -1;
}

}  // namespace

WheelPartMeshes::WheelPartMeshes()
    : rubber_(std::make_shared<Material>(Material::LitColor(Vector4(0.035f, 0.035f, 0.04f, 1.0f), "Tyre"))),
      disc_(std::make_shared<Material>(Material::Paint(PaintFinish::Metallic, Vector4(0.32f, 0.32f, 0.34f, 1.0f),
                                                       "BrakeDisc"))),
      rimPaint_(std::make_shared<Material>(Material::Paint(PaintFinish::Chrome, Vector4(1.0f), "Rim"))),
      caliperPaint_(std::make_shared<Material>(
          Material::Paint(PaintFinish::Gloss, Vector4(0.6f, 0.02f, 0.02f, 1.0f), "Caliper"))) {}

// The id "a" hashes to 97, and 97 % 5 = 2 picks 7 spokes. Changing the table or the hash changes
// the look of existing rims.
int WheelPartMeshes::SpokesOf(std::string_view rimId) {
    static constexpr int kPatterns[] = {5, 6, 7, 10, 12};
    return rimId.empty() ? 5 : kPatterns[HashOf(rimId) % 5];
}

float WheelPartMeshes::SpokeWidthOf(std::string_view rimId, float rimRadius) {
    // Thin mesh spokes or broad ones: a second pick from the id.
    static constexpr float kWidths[] = {0.12f, 0.2f, 0.3f};
    // Dividing by 5 first drops the part of the hash that chose the spoke count, so the two picks
    // are independent. For "a", 97 / 5 = 19 and 19 % 3 = 1 give 0.2; with 7 spokes the width is
    // about 0.143 of the rim radius.
    const float share = rimId.empty() ? 0.2f : kWidths[(HashOf(rimId) / 5u) % 3u];
    const int spokes = SpokesOf(rimId);
    // Many spokes are narrower, so they never close the rim.
    return rimRadius * share * 5.0f / static_cast<float>(std::max(spokes, 5));
}

std::shared_ptr<Mesh> WheelPartMeshes::MeshFor(std::string_view path, const WheelPartSize& size) const {
    // Sizes are rounded to three decimals, so radii 0.3301 and 0.3304 share the mesh of whichever
    // was asked for first.
    const std::string key = fmt::format("{}@{:.3f}x{:.3f}", path, size.radius, size.width);
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    const float R = size.radius;
    std::shared_ptr<Mesh> mesh;
    if (StartsWith(path, kRimsPath)) {
        const std::string_view id = path.substr(kRimsPath.size());
        const float rim = R * kRimFraction;
        mesh = ProceduralMeshes::Rim(rim, size.width, SpokesOf(id), SpokeWidthOf(id, rim));
    } else if (StartsWith(path, kTyresPath)) {
        const int tyre = TyreSizeOf(path.substr(kTyresPath.size()));
        // Unknown paths return before the emplace, so failures are not cached.
        if (tyre < 0) return nullptr;
        // Seated on the rim of its size: the rim's scale grows its radius.
        const float rim = R * kRimFraction * WheelsTuningController::RimScale(tyre).y;
        mesh = ProceduralMeshes::Tyre(R, rim, size.width);
    } else if (path == kRotorPath) {
        mesh = ProceduralMeshes::BrakeRotor(R * kRotorFraction, R * kRotorThickness);
    } else if (path == kCaliperPath) {
        // The same two measures as the rotor, so the caliper matches the disc it grips.
        mesh = ProceduralMeshes::BrakeCaliper(R * kRotorFraction, R * kRotorThickness);
    } else {
        return nullptr;
    }
    meshes_.emplace(key, mesh);
    return mesh;
}

GameObject* WheelPartMeshes::Instantiate(std::string_view path, Scene& scene, GameObject& parent,
                                         const WheelPartSize& size) const {
    std::shared_ptr<Mesh> mesh = MeshFor(path, size);
    if (!mesh) {
        Log::Errorf("No wheel part resource at '{}'", path);
        return nullptr;
    }
    // MeshFor has already turned unknown paths away, so the rim paint is left only for rims.
    std::shared_ptr<Material> material = rimPaint_;
    if (StartsWith(path, kTyresPath)) material = rubber_;
    if (path == kRotorPath) material = disc_;
    if (path == kCaliperPath) material = caliperPaint_;
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    const std::string name(path.substr(path.rfind('/') + 1));
    GameObject& part = scene.CreateGameObject(name, &parent);
    part.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return &part;
}

}  // namespace sr
