/*
 * Stands in for the physics world with a plain list of boxes. Rays and sphere casts share one slab
 * test, a ray being a sweep of radius zero, while the proximity check measures to the nearest
 * point of each box. All of them pass over boxes whose layer bit is not in the mask.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "ai/IObstacleProbe.h"

namespace sr::test {

/// A hand-made world of axis-aligned boxes answering the path controller's
/// casts exactly (sphere casts sweep the box grown by the radius). Records the
/// origins of the rays it was asked for.
class BoxObstacleProbe : public IObstacleProbe {
public:
    struct Box {
        Vector3 centre{0.0f};
        Vector3 halfExtents{1.0f};
        std::uint32_t layerBit = 1;
        bool hasBody = true;
        Vector3 velocity{0.0f};
    };

    std::vector<Box> boxes;
    // Mutable because the const Raycast appends to it; sphere casts leave it alone, and nothing
    // here clears it.
    mutable std::vector<Vector3> rayOrigins;

    /// A car-sized box (2 m wide, 4.6 m long) centred at (x, 0, z) moving along +Z at `speed` m/s.
    void AddCar(float x, float z, float speed = 0.0f, std::uint32_t layerBit = 1) {
        boxes.push_back({{x, 0.0f, z}, {1.0f, 0.75f, 2.3f}, layerBit, true, {0.0f, 0.0f, speed}});
    }

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                 Hit& hit) const override {
        rayOrigins.push_back(origin);
        return Cast(origin, 0.0f, direction, maxDistance, layerMask, hit);
    }
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    std::uint32_t layerMask, Hit& hit) const override {
        return Cast(origin, radius, direction, maxDistance, layerMask, hit);
    }

    bool AnyWithin(const Vector3& centre, float radius, std::uint32_t layerMask) const override {
        for (const Box& box : boxes) {
            if ((box.layerBit & layerMask) == 0) continue;
            // Clamping gives the box's nearest point; a centre inside the box is its own nearest
            // point, at distance zero.
            const Vector3 nearest = glm::clamp(centre, box.centre - box.halfExtents, box.centre + box.halfExtents);
            if (glm::length(nearest - centre) <= radius) return true;
        }
        return false;
    }

private:
    // Distances count in lengths of direction, so it should be a unit vector. From the origin
    // along +Z, AddCar(0, 10) is hit at 10 - 2.3 = 7.7, or at 7.2 with radius 0.5. On a miss, hit
    // stays as it was.
    bool Cast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
              std::uint32_t layerMask, Hit& hit) const {
        if (glm::dot(direction, direction) < 1e-12f) return false;
        bool found = false;
        float best = maxDistance;
        for (const Box& box : boxes) {
            if ((box.layerBit & layerMask) == 0) continue;
            const Vector3 lo = box.centre - box.halfExtents - Vector3(radius);
            const Vector3 hi = box.centre + box.halfExtents + Vector3(radius);
            // Starting at zero makes an origin inside a box hit at distance 0, and ending at best
            // rules out boxes beyond the nearest hit so far.
            float tNear = 0.0f, tFar = best;
            bool miss = false;
            for (int a = 0; a < 3 && !miss; ++a) {
                // A ray parallel to this pair of faces never crosses them, so it misses unless it
                // starts between them; this also avoids dividing by almost zero.
                if (std::fabs(direction[a]) < 1e-9f) {
                    miss = origin[a] < lo[a] || origin[a] > hi[a];
                    continue;
                }
                float t0 = (lo[a] - origin[a]) / direction[a];
                float t1 = (hi[a] - origin[a]) / direction[a];
                if (t0 > t1) std::swap(t0, t1);
                tNear = std::max(tNear, t0);
                tFar = std::min(tFar, t1);
                miss = tNear > tFar;
            }
            // An equal distance passes, so the later of two equally near boxes wins.
            if (miss || tNear > best) continue;
            best = tNear;
            found = true;
            const Vector3 centreAt = origin + direction * tNear;
            // The touched point on the box itself.
            hit.point = glm::clamp(centreAt, box.centre - box.halfExtents, box.centre + box.halfExtents);
            hit.distance = tNear;
            hit.hasBody = box.hasBody;
            hit.body = nullptr;
            hit.bodyVelocity = box.velocity;
        }
        return found;
    }
};

}  // namespace sr::test
