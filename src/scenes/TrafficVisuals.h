#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace sr {

class Mesh;
class TrafficSpawner;
struct Material;

/// Dresses the road traffic for the eye: every traffic car the spawner makes
/// gets one of a few everyday body styles sized to its collision box, a paint
/// from a palette of common car colours, wheels, and lamps that glow on night
/// tracks. Meshes and materials are shared by all the cars; a car's style and
/// colour follow from its slot number, so a replay looks the same.
class TrafficVisuals : public Component {
public:
    TrafficSpawner* spawner = nullptr;  ///< on the same object when not set
    bool lampsLit = false;              ///< night: head and tail lamps glow

    /// Cars dressed so far.
    int dressedCount() const { return static_cast<int>(dressed_); }
    /// Dresses the cars the spawner has made since the last call (LateUpdate calls it).
    void DressNewCars();

    void Awake() override;
    void LateUpdate() override;

private:
    struct Style {
        std::shared_ptr<Mesh> body;
        std::shared_ptr<Mesh> lamps;
        std::shared_ptr<Mesh> wheels;
        std::shared_ptr<Mesh> shadow;
        float groundOffset = 0.0f;
    };
    void BuildStyles();

    std::vector<Style> styles_;
    std::vector<std::shared_ptr<Material>> paints_;
    std::shared_ptr<Material> glass_, trim_, rubber_, headLamp_, tailLamp_, shadowMaterial_;
    std::size_t dressed_ = 0;
};

}  // namespace sr
