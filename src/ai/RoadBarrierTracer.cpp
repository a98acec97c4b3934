#include "ai/RoadBarrierTracer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/RoadBuilder.h"

namespace sr {

namespace {
/// m from the middle of the nearest cross-section within which a point surely lies on that stretch.
constexpr float kOnRoadDistance = 25.0f;

float Cross2(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }

/// Parameter range [enter, exit] where the ray o + t d lies within lo..hi on one axis
/// (o and d along that axis); false when it never does.
bool Slab(float o, float d, float lo, float hi, float& enter, float& exit) {
    if (std::fabs(d) < 1e-12f) return o >= lo && o <= hi;
    float t0 = (lo - o) / d, t1 = (hi - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    return enter <= exit;
}

/// Ray (origin, direction) against the vertical face from a to b (road-height
/// points) between heights foot and top above them; updates `best` when nearer.
bool HitFace(const Vector3& origin, const Vector3& direction, const Vector3& a, const Vector3& b, float foot,
             float top, float& best) {
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float den = Cross2(direction.x, direction.z, ex, ez);
    if (std::fabs(den) < 1e-9f) return false;  // running along the face
    const float ax = a.x - origin.x, az = a.z - origin.z;
    const float t = Cross2(ax, az, ex, ez) / den;
    if (t < 0.0f || t >= best) return false;
    const float s = Cross2(ax, az, direction.x, direction.z) / den;
    if (s < 0.0f || s > 1.0f) return false;
    const float base = a.y + (b.y - a.y) * s;
    const float y = origin.y + direction.y * t;
    if (y < base + foot || y > base + top) return false;  // under the footing or over the top
    best = t;
    return true;
}
}  // namespace

void RoadBarrierTracer::Build(const BuiltRoad& road) {
    path_ = &road.roadPath;
    const TrafficRoadPath& path = road.roadPath;
    stride_ = std::max(1, static_cast<int>(std::lround(RoadBuilder::kMeshSpacing / path.spacing())));
    sectionLength_ = static_cast<float>(stride_) * path.spacing();
    const auto& p = road.definition.road;
    const float inner = 0.5f * static_cast<float>(p.laneCount) * p.laneWidth + p.shoulderWidth;
    foot_ = -RoadBuilder::kBarrierFooting;
    top_ = p.barrierHeight;
    left_.clear();
    right_.clear();
    // The same cross-sections as the collision mesh.
    for (int i = 0; i < path.pointCount(); i += stride_) {
        left_.push_back(path.positions()[i] - path.rights()[i] * inner);
        right_.push_back(path.positions()[i] + path.rights()[i] * inner);
    }
    // Boxes on the ground plane around each group of faces (each face ends at the next section).
    const int count = sectionCount();
    leftBoxes_.clear();
    rightBoxes_.clear();
    for (int begin = 0; begin < count; begin += kSectionsPerGroup) {
        const int end = std::min(begin + kSectionsPerGroup, count);
        for (int wall = 0; wall < 2; ++wall) {
            const std::vector<Vector3>& face = wall == 0 ? left_ : right_;
            const Vector3& first = face[static_cast<std::size_t>(begin)];
            const Vector3& last = face[static_cast<std::size_t>(end % count)];
            float dx = last.x - first.x, dz = last.z - first.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            if (length > 1e-6f) {
                dx /= length;
                dz /= length;
            } else {
                dx = 1.0f;
                dz = 0.0f;
            }
            Box2 box{first.x, first.z, dx, dz, 1e30f, -1e30f, 1e30f, -1e30f};
            for (int k = begin; k <= end; ++k) {
                const Vector3& q = face[static_cast<std::size_t>(k % count)];
                const float ox = q.x - first.x, oz = q.z - first.z;
                const float a = ox * dx + oz * dz, c = Cross2(dx, dz, ox, oz);
                box.minAlong = std::min(box.minAlong, a);
                box.maxAlong = std::max(box.maxAlong, a);
                box.minAcross = std::min(box.minAcross, c);
                box.maxAcross = std::max(box.maxAcross, c);
            }
            // A hair of room, so a ray grazing the box's edge still reaches the faces.
            constexpr float kMargin = 0.01f;
            box.minAlong -= kMargin;
            box.maxAlong += kMargin;
            box.minAcross -= kMargin;
            box.maxAcross += kMargin;
            (wall == 0 ? leftBoxes_ : rightBoxes_).push_back(box);
        }
    }
}

bool RoadBarrierTracer::RayMeetsBox(const Box2& box, const Vector3& origin, const Vector3& direction,
                                    float maxDistance) {
    const float ox = origin.x - box.originX, oz = origin.z - box.originZ;
    float enter = 0.0f, exit = maxDistance;
    return Slab(ox * box.alongX + oz * box.alongZ, direction.x * box.alongX + direction.z * box.alongZ,
                box.minAlong, box.maxAlong, enter, exit) &&
           Slab(Cross2(box.alongX, box.alongZ, ox, oz),
                Cross2(box.alongX, box.alongZ, direction.x, direction.z), box.minAcross, box.maxAcross, enter,
                exit);
}

int RoadBarrierTracer::NearestSection(const Vector3& position, int hint) const {
    const int count = sectionCount();
    if (hint < 0 || hint >= count) {
        int dummy = -1;
        return path_->Project(position, dummy).index / stride_;
    }
    // Walk from the last answer: a car moves a fraction of a section per step.
    auto d2 = [&](int k) {
        const Vector3 mid = 0.5f * (left_[k] + right_[k]);
        const float dx = mid.x - position.x, dz = mid.z - position.z;
        return dx * dx + dz * dz;
    };
    int k = hint;
    float best = d2(k);
    constexpr int kLongestWalk = 16;  ///< a longer way means a jump: scan instead
    int steps = 0;
    for (; steps < kLongestWalk; ++steps) {
        const int ahead = (k + 1) % count, behind = (k + count - 1) % count;
        const float a = d2(ahead), b = d2(behind);
        if (a < best && a <= b) {
            k = ahead;
            best = a;
        } else if (b < best) {
            k = behind;
            best = b;
        } else {
            break;
        }
    }
    // A walk that ran out, or that stopped far from the road (the ring passing near
    // itself), may have found the wrong stretch: ask the road path.
    if (steps == kLongestWalk || best > kOnRoadDistance * kOnRoadDistance) {
        int fresh = -1;
        return path_->Project(position, fresh).index / stride_;
    }
    return k;
}

bool RoadBarrierTracer::Trace(const Vector3& origin, const Vector3& direction, float maxDistance, int& hint,
                              float& distance, Vector3& point) const {
    const int count = sectionCount();
    if (path_ == nullptr || count < 2 || !(maxDistance > 0.0f)) return false;
    const int here = NearestSection(origin, hint);
    hint = here;
    // Walk the groups of sections the ray can reach, and look at a wall's faces
    // only where the ray passes through the box around that wall's stretch.
    const int groups = static_cast<int>(leftBoxes_.size());
    const int first = here / kSectionsPerGroup;
    const int reach = static_cast<int>(std::ceil(maxDistance / (sectionLength_ * kSectionsPerGroup))) + 1;
    // Only the way the ray runs along the road, from the group behind the origin's.
    const Vector3 along = right_[(here + 1) % count] - right_[here];
    const int step = along.x * direction.x + along.z * direction.z >= 0.0f ? 1 : -1;
    const int span = std::min(groups, reach + 2);
    float best = maxDistance;
    bool found = false;
    for (int i = 0; i < span; ++i) {
        const int g = ((first + step * (i - 1)) % groups + groups) % groups;
        for (int wall = 0; wall < 2; ++wall) {
            const Box2& box = (wall == 0 ? leftBoxes_ : rightBoxes_)[static_cast<std::size_t>(g)];
            if (!RayMeetsBox(box, origin, direction, best)) continue;
            const std::vector<Vector3>& face = wall == 0 ? left_ : right_;
            const int begin = g * kSectionsPerGroup;
            const int end = std::min(begin + kSectionsPerGroup, count);
            for (int k = begin; k < end; ++k) {
                found |= HitFace(origin, direction, face[k], face[(k + 1) % count], foot_, top_, best);
            }
        }
    }
    if (!found) return false;
    distance = best;
    point = origin + direction * best;
    return true;
}

}  // namespace sr
