#pragma once

#include <map>
#include <memory>
#include <string>

#include "garage/WheelPartResources.h"

namespace sr {

struct Material;
struct Mesh;

/// The wheel and brake parts, built from numbers: a rim model per rim id (its
/// spoke count and spoke width picked by the id, so each rim keeps its own
/// look), a tyre per size seated on that size's rim, a brake disc and a
/// caliper. Meshes are made once per part and wheel size and shared.
class WheelPartMeshes : public WheelPartResources {
public:
    /// Rim radius of a rim model as made (scale one), as a share of the wheel's radius.
    static constexpr float kRimFraction = 0.56f;
    /// Brake disc radius and thickness as shares of the wheel's radius.
    static constexpr float kRotorFraction = 0.47f;
    static constexpr float kRotorThickness = 0.09f;

    WheelPartMeshes();

    GameObject* Instantiate(std::string_view path, Scene& scene, GameObject& parent,
                            const WheelPartSize& size) const override;

    static int SpokesOf(std::string_view rimId);
    static float SpokeWidthOf(std::string_view rimId, float rimRadius);

private:
    std::shared_ptr<Mesh> MeshFor(std::string_view path, const WheelPartSize& size) const;

    mutable std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    std::shared_ptr<Material> rubber_;
    std::shared_ptr<Material> disc_;
    std::shared_ptr<Material> rimPaint_;     ///< until the car's rim paint replaces it
    std::shared_ptr<Material> caliperPaint_;  ///< until the car's caliper paint replaces it
};

}  // namespace sr
