#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sr {

/// Draws a mesh with its materials at its object's transform, on its object's
/// layer (cameras skip layers outside their culling mask). Material slot i
/// draws sub-mesh i; with fewer materials than sub-meshes the last one repeats.
/// Materials are shared: several renderers of one car hold the same body paint.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material) : mesh(std::move(m)) {
        materials.push_back(std::move(material));
    }
    MeshRenderer(std::shared_ptr<Mesh> m, std::vector<std::shared_ptr<Material>> slots)
        : mesh(std::move(m)), materials(std::move(slots)) {}

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool visible = true;  ///< false hides it without disabling the component

    /// Material of a slot, null when there is none.
    Material* material(int slot = 0) const {
        if (materials.empty()) return nullptr;
        const auto index = static_cast<std::size_t>(slot) < materials.size() ? static_cast<std::size_t>(slot)
                                                                             : materials.size() - 1;
        return materials[index].get();
    }
};

}  // namespace sr
