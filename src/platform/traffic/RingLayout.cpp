/*
 * Turns a closed polygon of corners, each with a radius, into a ring of straights and circular
 * arcs, and samples that ring by distance. Validate and the constructor both derive each corner's
 * arc from TurnAt, so the checks and the built geometry agree. The constructor appends pieces in
 * driving order while adding up the ring's length, and Evaluate searches them by start distance.
 * It does not repeat Validate's checks, so corners need to pass those first.
 */
#include "platform/traffic/RingLayout.h"

#include <algorithm>
#include <cmath>

#include <spdlog/fmt/fmt.h>

#include "platform/core/MathUtil.h"

namespace sr {
namespace {

constexpr float kTwoPi = 2.0f * math::kPi;

/// Wraps an angle into (-pi, pi].
float WrapAngle(float radians) {
    // Shifting by pi lets one fmod do the wrap; adding a turn at zero or below keeps pi itself and
    // excludes -pi. For example 270 degrees becomes 450, then 90, and comes out as -90.
    float wrapped = std::fmod(radians + math::kPi, kTwoPi);
    if (wrapped <= 0.0f) wrapped += kTwoPi;
    return wrapped - math::kPi;
}

// The ground plane is held as a Vector2, so y here means the track's z.
Vector2 CornerPoint(const TrackDefinition::Corner& c) { return {c.x, c.z}; }

/// The geometry at one corner: the turn it makes and how far its arc reaches
/// back along the incoming edge and on along the outgoing one.
struct CornerTurn {
    float turn = 0.0f;            ///< signed turn angle, rad, positive to the right
    float tangentLength = 0.0f;   ///< m from the corner to each end of its arc
    float headingIn = 0.0f;
};

// Neighbours wrap around, so corner 0 follows the last one. The tangent length is radius *
// tan(turn / 2): a 90 degree turn of radius 50 m starts its arc 50 m before the corner and ends it
// 50 m after.
CornerTurn TurnAt(const std::vector<TrackDefinition::Corner>& corners, std::size_t i) {
    const std::size_t n = corners.size();
    const Vector2 prev = CornerPoint(corners[(i + n - 1) % n]);
    const Vector2 here = CornerPoint(corners[i]);
    const Vector2 next = CornerPoint(corners[(i + 1) % n]);
    CornerTurn t;
    t.headingIn = RingLayout::HeadingOf(here - prev);
    t.turn = WrapAngle(RingLayout::HeadingOf(next - here) - t.headingIn);
    t.tangentLength = corners[i].radius * std::tan(std::fabs(t.turn) * 0.5f);
    return t;
}

}  // namespace

// Heading 0 points along +z and grows towards +x, hence atan2 with x first; DirectionOf is the
// inverse.
float RingLayout::HeadingOf(const Vector2& direction) { return std::atan2(direction.x, direction.y); }

Vector2 RingLayout::DirectionOf(float heading) { return {std::sin(heading), std::cos(heading)}; }

// Stops at the first problem and describes it in `error`, which is left alone on success. Finite
// values and distinct neighbours are checked first because the headings in TurnAt depend on them,
// and a NaN would slip through the later comparisons.
bool RingLayout::Validate(const std::vector<TrackDefinition::Corner>& corners, float minRadius, std::string& error) {
    const std::size_t n = corners.size();
    if (n < 3) {
        error = fmt::format("corners: a ring needs at least 3 corners, found {}", n);
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto& c = corners[i];
        if (!std::isfinite(c.x) || !std::isfinite(c.z) || !std::isfinite(c.radius)) {
            error = fmt::format("corners[{}]: x, z and radius must be finite numbers", i);
            return false;
        }
        if (glm::length(CornerPoint(corners[(i + 1) % n]) - CornerPoint(c)) < 1.0f) {
            error = fmt::format("corners[{}]: lies on top of the next corner", i);
            return false;
        }
    }
    float totalTurn = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const CornerTurn t = TurnAt(corners, i);
        // A corner that hardly turns needs no real curve, so its radius is not held to the
        // minimum.
        if (std::fabs(t.turn) > 1e-4f && corners[i].radius < minRadius) {
            error = fmt::format("corners[{}].radius: {} m is tighter than the road allows ({} m at least)", i,
                                corners[i].radius, minRadius);
            return false;
        }
        if (std::fabs(t.turn) > 170.0f * math::kDeg2Rad) {
            error = fmt::format("corners[{}]: turns {:.1f} degrees; a corner may turn at most 170", i,
                                std::fabs(t.turn) * math::kRad2Deg);
            return false;
        }
        totalTurn += t.turn;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const float edge = glm::length(CornerPoint(corners[j]) - CornerPoint(corners[i]));
        // Both arcs take their share of the same edge: two 90 degree corners of radius 50 m need
        // 100 m between them. An exact fit passes and leaves no straight.
        const float needed = TurnAt(corners, i).tangentLength + TurnAt(corners, j).tangentLength;
        if (needed > edge) {
            error = fmt::format(
                "corners[{}].radius: the curves of corners {} and {} overlap on the {:.0f} m edge between them "
                "(they need {:.0f} m)",
                i, i, j, edge, needed);
            return false;
        }
    }
    // Clockwise rings sum to +360 degrees and anticlockwise ones to -360, so both pass; a figure
    // of eight sums to about 0 and is refused.
    if (std::fabs(std::fabs(totalTurn) - kTwoPi) > 1e-3f) {
        error = fmt::format("corners: the ring turns {:.1f} degrees in total; a simple closed ring turns 360",
                            totalTurn * math::kRad2Deg);
        return false;
    }
    return true;
}

RingLayout::RingLayout(const std::vector<TrackDefinition::Corner>& corners) {
    const std::size_t n = corners.size();
    if (n < 3) return;
    // Start in the middle of the straight part of the edge from the last corner to corner 0.
    const CornerTurn lastTurn = TurnAt(corners, n - 1);
    const CornerTurn firstTurn = TurnAt(corners, 0);
    const Vector2 last = CornerPoint(corners[n - 1]);
    const Vector2 first = CornerPoint(corners[0]);
    const float edge0 = glm::length(first - last);
    const Vector2 dir0 = (first - last) / edge0;
    const float straightStart = lastTurn.tangentLength;
    const float straightEnd = edge0 - firstTurn.tangentLength;
    // With a 200 m edge and tangent lengths of 50 m and 30 m, the straight runs from 50 to 170 and
    // distance 0 lies at 110.
    const float startAlong = 0.5f * (straightStart + straightEnd);

    auto addStraight = [this](Vector2 from, float heading, float length) {
        if (length <= 0.0f) return;
        Piece p;
        p.startDistance = length_;
        p.length = length;
        p.start = from;
        p.startHeading = heading;
        pieces_.push_back(p);
        length_ += length;
    };

    Vector2 cursor = last + dir0 * startAlong;
    float heading = HeadingOf(dir0);
    for (std::size_t k = 0; k < n; ++k) {
        const CornerTurn t = TurnAt(corners, k);
        const Vector2 corner = CornerPoint(corners[k]);
        const Vector2 arcStart = corner - DirectionOf(t.headingIn) * t.tangentLength;
        // The length carries no sign, so overlapping arcs would add a straight running past the
        // arc's start instead of failing.
        addStraight(cursor, t.headingIn, glm::length(arcStart - cursor));
        heading = t.headingIn;
        if (std::fabs(t.turn) > 1e-6f) {
            Piece arc;
            arc.isArc = true;
            arc.startDistance = length_;
            arc.radius = corners[k].radius;
            arc.length = arc.radius * std::fabs(t.turn);
            arc.start = arcStart;
            arc.startHeading = heading;
            arc.turnSign = t.turn > 0.0f ? 1.0f : -1.0f;
            // Right of a heading h on the ground plane is (cos h, -sin h).
            const Vector2 right{std::cos(heading), -std::sin(heading)};
            // The centre lies to the right for a right turn and to the left for a left one.
            arc.centre = arcStart + right * (arc.turnSign * arc.radius);
            pieces_.push_back(arc);
            length_ += arc.length;
        }
        heading = WrapAngle(t.headingIn + t.turn);
        cursor = corner + DirectionOf(heading) * t.tangentLength;
    }
    // Back along the first edge to the start point.
    const Vector2 startPoint = last + dir0 * startAlong;
    addStraight(cursor, heading, glm::length(startPoint - cursor));
}

RingLayout::Sample RingLayout::Evaluate(float distance) const {
    Sample s;
    if (pieces_.empty() || length_ <= 0.0f) return s;
    distance = std::fmod(distance, length_);
    // fmod keeps the sign, so on a 1000 m ring -10 becomes 990.
    if (distance < 0.0f) distance += length_;
    // Last piece whose start is at or before the distance.
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), distance,
                               [](float d, const Piece& p) { return d < p.startDistance; });
    const Piece& p = it == pieces_.begin() ? pieces_.front() : *(it - 1);
    // The clamp keeps rounding at a piece's end from running past it.
    const float along = std::min(distance - p.startDistance, p.length);
    if (!p.isArc) {
        s.position = p.start + DirectionOf(p.startHeading) * along;
        s.heading = p.startHeading;
        return s;
    }
    // The heading is not wrapped again, so within an arc it can pass pi.
    s.heading = p.startHeading + p.turnSign * along / p.radius;
    const Vector2 right{std::cos(s.heading), -std::sin(s.heading)};
    // Reverses the constructor's step from arc start to centre, so an arc's first point is exactly
    // where the straight before it ends, up to rounding.
    s.position = p.centre - right * (p.turnSign * p.radius);
    s.curvature = p.turnSign / p.radius;
    return s;
}

}  // namespace sr
