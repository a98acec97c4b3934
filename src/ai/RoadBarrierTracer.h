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
    /// A box on the ground plane around the faces of a group of sections of one wall.
    struct Box2 {
        float minX, maxX, minZ, maxZ;
    };
    /// The same faces as a thin strip on the ground plane: the chord from the group's
    /// first to its last point, widened by the farthest any point of it lies off the
    /// chord. A ray running beside a wall, as most probes do, stays outside it even
    /// where the road runs diagonally and the box takes in half the road.
    struct Strip2 {
        float ax, az;      ///< chord start
        float cx, cz;      ///< unit chord direction
        float halfWidth;   ///< farthest point off the chord, plus a little
        float start, end;  ///< the points' extent along the chord, plus a little
    };
    /// Four floats side by side (the compiler's vector type: one instruction works on all four lanes).
    using Lanes = float __attribute__((vector_size(16)));
    static constexpr int kHalves = kSectionsPerGroup / 4;
    /// The faces of a group of sections of one wall, lane by lane in halves of four,
    /// each from its section's point a to the next section's b; a lane past the
    /// ring's last face has no length, and no ray crosses it.
    struct FaceGroup {
        Lanes ax[kHalves]{}, ay[kHalves]{}, az[kHalves]{};  ///< a
        Lanes ex[kHalves]{}, ez[kHalves]{};                 ///< b - a on the ground plane
        Lanes rise[kHalves]{};                              ///< b.y - a.y
    };
    static FaceGroup FacesOf(const std::vector<Vector3>& face, int begin, int end);
    /// The nearest crossing nearer than `best` of the ray with a group's faces, all
    /// lanes at once (the same sums as one face at a time, so the same answer); true when found.
    bool CrossFaces(const FaceGroup& faces, const Vector3& origin, const Vector3& direction, float& best) const;
    static Strip2 StripAround(const std::vector<Vector3>& face, int begin, int end);
    /// False only when the ray's stretch [0, reach] surely misses the strip.
    static bool MayCross(const Strip2& strip, const Vector3& origin, const Vector3& direction, float reach);

    /// Cross-section nearest to a position, walking from `hint` (a section index, or -1).
    int NearestSection(const Vector3& position, int hint) const;

    const TrafficRoadPath* path_ = nullptr;
    int stride_ = 1;               ///< road path points per cross-section
    float sectionLength_ = 6.0f;   ///< m between cross-sections
    float foot_ = 0.0f;            ///< m, bottom of the faces relative to the road surface
    float top_ = 0.0f;             ///< m, top of the faces
    std::vector<Vector3> left_;    ///< inner face of the left wall at road height, per cross-section
    std::vector<Vector3> right_;   ///< inner face of the right wall
    std::vector<Vector3> middles_;  ///< halfway between the walls, per cross-section
    std::vector<Box2> leftBoxes_;  ///< per group of sections
    std::vector<Box2> rightBoxes_;
    std::vector<Strip2> leftStrips_;  ///< per group of sections, like the boxes
    std::vector<Strip2> rightStrips_;
    std::vector<FaceGroup> leftFaces_;  ///< per group of sections, like the boxes
    std::vector<FaceGroup> rightFaces_;
};

}  // namespace sr
