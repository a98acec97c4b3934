#pragma once

#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/NearestPointGrid.h"
#include "platform/traffic/RingDistance.h"

namespace sr {

/// The centre line of a closed road, sampled at even spacing in driving order.
/// Point i lies `i * spacing()` metres along the ring; the point after the last
/// is point 0 again. The road has no camber: `rights` are horizontal.
class TrafficRoadPath {
public:
    /// Where a world position lies relative to the road.
    struct Projection {
        float distance = 0.0f;  ///< m along the centre line, in [0, length)
        float lateral = 0.0f;   ///< m to the right of the centre line (negative: left)
        float height = 0.0f;    ///< m above the centre line's surface
        int index = 0;          ///< nearest centre point
    };

    TrafficRoadPath() = default;
    /// Takes evenly spaced points of a closed ring; `forwards` are unit tangents.
    TrafficRoadPath(std::vector<Vector3> positions, std::vector<Vector3> forwards, float length);

    const std::vector<Vector3>& positions() const { return positions_; }
    const std::vector<Vector3>& forwards() const { return forwards_; }
    const std::vector<Vector3>& rights() const { return rights_; }
    int pointCount() const { return static_cast<int>(positions_.size()); }
    float length() const { return length_; }
    float spacing() const { return spacing_; }

    /// Distance wrapped into [0, length).
    float Wrap(float distance) const { return WrapRingDistance(distance, length_); }
    /// Signed along-road offset from `from` to `to`, in (-length/2, length/2].
    float SignedDelta(float from, float to) const;

    /// Centre point, unit forward and unit right at a distance (linear between points).
    void Sample(float distance, Vector3& position, Vector3& forward, Vector3& right) const;
    Vector3 PositionAt(float distance) const;
    /// The unit forward of `Sample` alone.
    Vector3 ForwardAt(float distance) const;
    /// A point `lateral` metres to the right of the centre line at `distance`.
    Vector3 PointAt(float distance, float lateral) const;

    /// Projects a position onto the road. `hintIndex` is the nearest point found
    /// last time for the same object (or -1): the search walks from it, which
    /// costs a few steps per call; it falls back to a full scan when the object
    /// has jumped. Updates the hint.
    Projection Project(const Vector3& position, int& hintIndex) const;

private:
    /// The points a distance lies between (`j` after `i`) and how far along, in [0, 1).
    void Locate(float distance, int& i, int& j, float& t) const;
    Projection ProjectNear(const Vector3& position, int index) const;

    std::vector<Vector3> positions_;
    std::vector<Vector3> forwards_;
    std::vector<Vector3> rights_;
    float length_ = 0.0f;
    float spacing_ = 0.0f;
    NearestPointGrid grid_;  ///< finds the nearest centre point without a scan of them all
};

}  // namespace sr
