#pragma once

#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/traffic/TrackDefinition.h"

namespace sr {

/// The ground-plane shape of a closed ring: straights and circular arcs made
/// from a rounded corner polygon (see `TrackDefinition`). Works in radians and
/// on the x/z plane; headings are yaw angles, 0 along +Z, positive to the right.
class RingLayout {
public:
    /// A straight or an arc of the ring, in driving order.
    struct Piece {
        bool isArc = false;
        float startDistance = 0.0f;  ///< m along the ring where the piece begins
        float length = 0.0f;         ///< m
        Vector2 start{0.0f};         ///< (x, z) where the piece begins
        float startHeading = 0.0f;   ///< rad
        float radius = 0.0f;         ///< arcs: m
        float turnSign = 0.0f;       ///< arcs: +1 turning right, -1 turning left
        Vector2 centre{0.0f};        ///< arcs: (x, z) of the circle's centre
    };

    /// A point of the ring on the ground plane.
    struct Sample {
        Vector2 position{0.0f};  ///< (x, z)
        float heading = 0.0f;    ///< rad
        float curvature = 0.0f;  ///< 1/m, positive turning right
    };

    /// Checks the corner list; on a fault returns false and names the field,
    /// e.g. "corners[3].radius: ...". `minRadius` is the smallest radius the
    /// road's width allows.
    static bool Validate(const std::vector<TrackDefinition::Corner>& corners, float minRadius, std::string& error);

    /// Builds the pieces of a corner list that passed `Validate`.
    explicit RingLayout(const std::vector<TrackDefinition::Corner>& corners);

    float length() const { return length_; }
    const std::vector<Piece>& pieces() const { return pieces_; }

    /// The ring at `distance` m (wrapped into [0, length)).
    Sample Evaluate(float distance) const;

    /// Heading of a direction on the ground plane, rad.
    static float HeadingOf(const Vector2& direction);
    /// Unit direction of a heading on the ground plane.
    static Vector2 DirectionOf(float heading);

private:
    std::vector<Piece> pieces_;
    float length_ = 0.0f;
};

}  // namespace sr
