#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

/// A triangle mesh in world coordinates: static collision geometry for the
/// physics layer and a shape for the renderer. Each triangle (a, b, c) is wound
/// so that cross(b - a, c - a) points out of the solid side (up for road
/// surfaces, towards the road for a barrier's inner face).
struct RoadMesh {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle

    std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace sr
