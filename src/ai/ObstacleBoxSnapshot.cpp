/*
 * Copies the pose, size, layer and body of every collected box collider once per refresh, then
 * answers ray, sphere and nearness queries from those copies alone. The boxes are also packed four
 * to a row, so that one pass of vector arithmetic tests four at once. Both casts end in the same
 * search, a sphere being a ray against grown boxes. A caller can gather the indices of nearby
 * boxes, pack them into rows and cast against those only; such rows hold copied poses, so they
 * must be packed again after a refresh.
 */
#include "ai/ObstacleBoxSnapshot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSpawner.h"

namespace sr {

namespace {
using Lanes = ObstacleBoxSnapshot::Lanes;
using LaneBits = ObstacleBoxSnapshot::LaneBits;
using LaneMask = std::int32_t __attribute__((vector_size(16)));  ///< all ones in a lane where true

Lanes Splat(float v) { return Lanes{v, v, v, v}; }
// Clears each lane's sign bit, which is the absolute value of a float without a branch.
Lanes Abs(Lanes v) { return std::bit_cast<Lanes>(std::bit_cast<LaneBits>(v) & 0x7fffffffu); }

/// `v` turned by each lane's quaternion of `row`, with the very sums of the math
/// library's quaternion product, so every lane rounds as a single box's would.
void Rotate(const ObstacleBoxSnapshot::Row& row, Lanes vx, Lanes vy, Lanes vz, Lanes out[3]) {
    // With q the vector part of the quaternion, uv = q × v and uuv = q × uv, and the result is v +
    // 2(w·uv + uuv). This holds for unit quaternions only.
    const Lanes uvx = row.qy * vz - vy * row.qz, uvy = row.qz * vx - vz * row.qx, uvz = row.qx * vy - vx * row.qy;
    const Lanes uuvx = row.qy * uvz - uvy * row.qz, uuvy = row.qz * uvx - uvz * row.qx,
                uuvz = row.qx * uvy - uvx * row.qy;
    out[0] = vx + ((uvx * row.qw) + uuvx) * 2.0f;
    out[1] = vy + ((uvy * row.qw) + uuvy) * 2.0f;
    out[2] = vz + ((uvz * row.qw) + uuvz) * 2.0f;
}
}  // namespace

void ObstacleBoxSnapshot::AddCar(GameObject& car) {
    for (BoxCollider* box : car.GetComponentsInChildren<BoxCollider>(true)) carColliders_.push_back(box);
    // No real car count equals the largest size_t, so the next refresh is bound to collect again
    // and take in this car's boxes.
    trafficCarsSeen_ = static_cast<std::size_t>(-1);  // rebuild the list at the next refresh
}

// Rebuilds the collider list, race cars first, and sizes the boxes to match. Entry i of the boxes
// describes collider i, and the rows' indices rely on that.
void ObstacleBoxSnapshot::CollectTraffic() {
    colliders_ = carColliders_;
    if (traffic != nullptr) {
        for (TrafficCar* car : traffic->cars()) {
            for (BoxCollider* box : car->gameObject().GetComponentsInChildren<BoxCollider>(true))
                colliders_.push_back(box);
        }
    }
    trafficCarsSeen_ = traffic != nullptr ? traffic->cars().size() : 0;
    boxes_.resize(colliders_.size());
    // Rounds up to whole rows: 9 boxes need (9 + 3) / 4 = 3 rows.
    rows_.reserve((boxes_.size() + 3) / 4);
}

void ObstacleBoxSnapshot::Refresh() {
    // The list of colliders is collected again only when the number of traffic cars differs from
    // the last one seen; the poses below are read on every refresh.
    if (trafficCarsSeen_ != (traffic != nullptr ? traffic->cars().size() : 0)) CollectTraffic();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const BoxCollider& collider = *colliders_[i];
        const Transform& t = collider.transform();
        Box& box = boxes_[i];
        const bool live = collider.isActiveAndEnabled() && !collider.isTrigger();
        // A disabled collider or a trigger keeps its place, so the indices do not shift, but its
        // layer bit of 0 matches no mask.
        box.layerBit = live ? PhysicsLayers::Mask(collider.gameObject().layer()) : 0u;
        box.centre = t.TransformPoint(collider.center());
        box.inverseRotation = glm::inverse(t.rotation());
        // The absolute scale keeps the extents positive for a mirrored object. Their length, half
        // the box's diagonal, is then the radius of the smallest sphere about the centre that
        // holds the box.
        box.halfExtents = 0.5f * collider.size() * glm::abs(t.lossyScale());
        box.boundingRadius = glm::length(box.halfExtents);
        box.body = collider.attachedRigidbody();
    }
    ++refreshCount_;
    rows_.clear();
    std::size_t lanes = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) Append(rows_, lanes, boxes_[i], static_cast<std::uint32_t>(i));
}

void ObstacleBoxSnapshot::Append(Rows& rows, std::size_t& lanes, const Box& box, std::uint32_t index) {
    // The running count picks the lane: the sixth box (count 5) goes into lane 1 of the second
    // row.
    const std::size_t lane = lanes % 4;
    if (lane == 0) rows.emplace_back();  // a fresh row's lanes stay unused (layer 0) until filled
    Row& row = rows.back();
    row.x[lane] = box.centre.x;
    row.y[lane] = box.centre.y;
    row.z[lane] = box.centre.z;
    row.radius[lane] = box.boundingRadius;
    row.layerBit[lane] = box.layerBit;
    row.qx[lane] = box.inverseRotation.x;
    row.qy[lane] = box.inverseRotation.y;
    row.qz[lane] = box.inverseRotation.z;
    row.qw[lane] = box.inverseRotation.w;
    row.hx[lane] = box.halfExtents.x;
    row.hy[lane] = box.halfExtents.y;
    row.hz[lane] = box.halfExtents.z;
    row.index[lane] = index;
    ++lanes;
}

void ObstacleBoxSnapshot::KeepNearest(const Rows& rows, const Vector3& origin, const Vector3& direction,
                                      std::uint32_t layerMask, const Rigidbody* ignore, float grow, float& best,
                                      const Box*& hitBox) const {
    // Growing each half extent by g moves a corner by the vector (g, g, g), whose length is g·√3.
    // The bounding sphere must grow by that much, or the quick rejection could drop a box that the
    // slab test would hit.
    const float corner = grow * 1.7320508f;  // the grown box's corner
    const float ox = origin.x, oy = origin.y, oz = origin.z;
    const float dx = direction.x, dy = direction.y, dz = direction.z;
    for (const Row& row : rows) {
        // Boxes out of the ray's reach are passed over before any rotation.
        const float reach = best;
        const Lanes tx = row.x - ox, ty = row.y - oy, tz = row.z - oz;
        // How far along the ray the centre lies; the next lines subtract its square from the
        // squared distance to get the squared distance off the line. Both need a unit direction.
        const Lanes along = tx * dx + ty * dy + tz * dz;
        const Lanes bound = row.radius + corner;
        const Lanes off = (tx * tx + ty * ty + tz * tz) - along * along;
        // A box is out when its sphere lies wholly behind the origin, wholly beyond the reach, or
        // off to the side of the line.
        const LaneMask far = (along + bound < 0.0f) | (along - bound > reach) | (off > bound * bound);
        LaneMask misses = far | ((row.layerBit & layerMask) == 0u);
        if ((misses[0] & misses[1] & misses[2] & misses[3]) != 0) continue;
        // Slabs in each box's own frame.
        Lanes o[3], d[3];
        // The offset runs from origin to centre, so its negative is the ray's origin as seen from
        // the box.
        Rotate(row, -tx, -ty, -tz, o);
        Rotate(row, Splat(dx), Splat(dy), Splat(dz), d);
        const Lanes half[3] = {row.hx + grow, row.hy + grow, row.hz + grow};
        misses |= (Abs(o[0]) <= half[0]) & (Abs(o[1]) <= half[1]) & (Abs(o[2]) <= half[2]);  // starts inside
        // Each axis narrows the stretch of ray inside the box. For a half extent of 1 and a box 10
        // m straight ahead, o = -10 and d = 1 give 9 and 11, so the ray enters at 9 m.
        Lanes enter{}, exit = Splat(reach);
        for (int a = 0; a < 3; ++a) {
            // A ray parallel to a pair of faces never crosses them: it misses if it starts outside
            // the slab, and otherwise the axis sets no limit. The divisor of 1 avoids a division
            // by zero in that lane.
            const LaneMask parallel = Abs(d[a]) < 1e-9f;
            misses |= parallel & (Abs(o[a]) > half[a]);
            const Lanes divisor = parallel ? Splat(1.0f) : d[a];
            const Lanes t0 = (-half[a] - o[a]) / divisor, t1 = (half[a] - o[a]) / divisor;
            // A ray running against the axis meets the far face first, so the two crossings change
            // places.
            const LaneMask swap = t0 > t1;
            const Lanes near = swap ? t1 : t0, away = swap ? t0 : t1;
            enter = parallel ? enter : (enter < near ? near : enter);
            exit = parallel ? exit : (away < exit ? away : exit);
        }
        misses |= enter > exit;
        // In the rows' order, against the running best: the same hit as one box at a time.
        for (int l = 0; l < 4; ++l) {
            // The vector tests used the reach from before this row, and an earlier lane may have
            // shortened it since. The strict comparison keeps the first of two equally near boxes
            // and leaves out a hit at exactly the maximum distance.
            if (misses[l] != 0 || along[l] - bound[l] > best || !(enter[l] < best)) continue;
            const Box& box = boxes_[row.index[l]];
            if (ignore != nullptr && box.body == ignore) continue;
            best = enter[l];
            // This points into the snapshot's own storage, so the caller must use it before the
            // next refresh overwrites or moves the boxes.
            hitBox = &box;
        }
    }
}

bool ObstacleBoxSnapshot::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t layerMask, const Rigidbody* ignore, float& distance,
                                  const Box*& hitBox) const {
    return Raycast(origin, direction, maxDistance, layerMask, ignore, rows_, distance, hitBox);
}

bool ObstacleBoxSnapshot::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t layerMask, const Rigidbody* ignore, const Rows& subset,
                                  float& distance, const Box*& hitBox) const {
    float best = maxDistance;
    hitBox = nullptr;
    KeepNearest(subset, origin, direction, layerMask, ignore, 0.0f, best, hitBox);
    if (hitBox == nullptr) return false;
    distance = best;
    return true;
}

bool ObstacleBoxSnapshot::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance, std::uint32_t layerMask, const Rigidbody* ignore,
                                     const Rows* subset, float& distance, const Box*& hitBox) const {
    float best = maxDistance;
    hitBox = nullptr;
    // A negative radius is taken as 0, which makes the sweep a plain ray.
    const float grow = std::max(radius, 0.0f);
    KeepNearest(subset != nullptr ? *subset : rows_, origin, direction, layerMask, ignore, grow, best, hitBox);
    if (hitBox == nullptr) return false;
    distance = best;
    return true;
}

void ObstacleBoxSnapshot::RowsOf(const std::vector<std::uint32_t>& subset, Rows& out) const {
    out.clear();
    std::size_t lanes = 0;
    for (const std::uint32_t i : subset) {
        // Indices past the end, as from a list gathered when there were more boxes, are dropped.
        // The original index goes into the row, so a hit still leads back to the right box.
        if (i < boxes_.size()) Append(out, lanes, boxes_[i], i);
    }
}

void ObstacleBoxSnapshot::Gather(const Vector3& centre, float radius, const Rigidbody* ignore,
                                 std::vector<std::uint32_t>& out) const {
    out.clear();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Box& box = boxes_[i];
        if (box.layerBit == 0 || (ignore != nullptr && box.body == ignore)) continue;
        const Vector3 offset = box.centre - centre;
        const float reach = radius + box.boundingRadius;
        // Two spheres touch when their centres are no further apart than the sum of their radii;
        // comparing squares saves the root.
        if (glm::dot(offset, offset) <= reach * reach) out.push_back(static_cast<std::uint32_t>(i));
    }
}

}  // namespace sr
