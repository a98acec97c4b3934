#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class TrafficRoadPath;
struct BuiltRoad;

/// Line-of-sight tests against a road's barriers straight from the road's
/// geometry: the first crossing of a ray with the inner face of either barrier
/// wall, the same faces the barrier collision mesh is made of (one vertical
/// quad per cross-section of the mesh). The self-driving cars probe the road
/// ahead dozens of times per physics step, and walking the barrier mesh's
/// search tree around the whole ring for each long ray was most of a battle's
/// cost; here a ray only visits the few cross-sections it spans.
class RoadBarrierTracer : public Component {
public:
    /// Takes the barrier faces of a built road (which must outlive the tracer).
    void Build(const BuiltRoad& road);

    /// First hit within `maxDistance` of the ray from `origin` along `direction`
    /// (unit) with a barrier's inner face; `hint` is the caller's nearest
    /// cross-section from the last call (or -1), updated here.
    bool Trace(const Vector3& origin, const Vector3& direction, float maxDistance, int& hint, float& distance,
               Vector3& point) const;

    int sectionCount() const { return static_cast<int>(left_.size()); }

private:
    static constexpr int kSectionsPerGroup = 8;
    /// A box on the ground plane around the faces of a group of sections of one wall,
    /// aligned with the chord of that stretch, so it stays thin where the wall runs
    /// at a slant to the world axes.
    struct Box2 {
        float originX, originZ;                          ///< the stretch's first point
        float alongX, alongZ;                            ///< unit direction of its chord
        float minAlong, maxAlong, minAcross, maxAcross;  ///< extent in (chord, across) coordinates
    };

    /// Whether the ray within `maxDistance` passes through the box (on the ground plane).
    static bool RayMeetsBox(const Box2& box, const Vector3& origin, const Vector3& direction,
                            float maxDistance);
    /// Cross-section nearest to a position, walking from `hint` (a section index, or -1).
    int NearestSection(const Vector3& position, int hint) const;

    const TrafficRoadPath* path_ = nullptr;
    int stride_ = 1;               ///< road path points per cross-section
    float sectionLength_ = 6.0f;   ///< m between cross-sections
    float foot_ = 0.0f;            ///< m, bottom of the faces relative to the road surface
    float top_ = 0.0f;             ///< m, top of the faces
    std::vector<Vector3> left_;    ///< inner face of the left wall at road height, per cross-section
    std::vector<Vector3> right_;   ///< inner face of the right wall
    std::vector<Box2> leftBoxes_;  ///< per group of sections
    std::vector<Box2> rightBoxes_;
};

}  // namespace sr
