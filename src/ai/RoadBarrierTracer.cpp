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
/// m added around a wall's strip so that rounding never culls a face a ray crosses.
constexpr float kStripSlack = 0.05f;

float Cross2(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }

/// Index one step (+1 or -1) on from `index` round a ring of `count`, without a division.
int WrapStep(int index, int step, int count) {
    const int next = index + step;
    return next < 0 ? next + count : (next >= count ? next - count : next);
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
    middles_.clear();
    // The same cross-sections as the collision mesh.
    for (int i = 0; i < path.pointCount(); i += stride_) {
        left_.push_back(path.positions()[i] - path.rights()[i] * inner);
        right_.push_back(path.positions()[i] + path.rights()[i] * inner);
        middles_.push_back(0.5f * (left_.back() + right_.back()));
    }
    // Boxes on the ground plane around each group of faces (each face ends at the next section).
    const int count = sectionCount();
    leftBoxes_.clear();
    rightBoxes_.clear();
    leftStrips_.clear();
    rightStrips_.clear();
    leftFaces_.clear();
    rightFaces_.clear();
    for (int begin = 0; begin < count; begin += kSectionsPerGroup) {
        const int end = std::min(begin + kSectionsPerGroup, count);
        for (int wall = 0; wall < 2; ++wall) {
            const std::vector<Vector3>& face = wall == 0 ? left_ : right_;
            Box2 box{1e30f, -1e30f, 1e30f, -1e30f};
            for (int k = begin; k <= end; ++k) {
                const Vector3& q = face[static_cast<std::size_t>(k % count)];
                box.minX = std::min(box.minX, q.x);
                box.maxX = std::max(box.maxX, q.x);
                box.minZ = std::min(box.minZ, q.z);
                box.maxZ = std::max(box.maxZ, q.z);
            }
            (wall == 0 ? leftBoxes_ : rightBoxes_).push_back(box);
            (wall == 0 ? leftStrips_ : rightStrips_).push_back(StripAround(face, begin, end));
            (wall == 0 ? leftFaces_ : rightFaces_).push_back(FacesOf(face, begin, end));
        }
    }
}

RoadBarrierTracer::FaceGroup RoadBarrierTracer::FacesOf(const std::vector<Vector3>& face, int begin, int end) {
    const int count = static_cast<int>(face.size());
    FaceGroup faces;
    for (int k = begin; k < end; ++k) {
        const Vector3& a = face[static_cast<std::size_t>(k)];
        const Vector3& b = face[static_cast<std::size_t>(k + 1 < count ? k + 1 : 0)];
        const int half = (k - begin) / 4, lane = (k - begin) % 4;
        faces.ax[half][lane] = a.x;
        faces.ay[half][lane] = a.y;
        faces.az[half][lane] = a.z;
        faces.ex[half][lane] = b.x - a.x;
        faces.ez[half][lane] = b.z - a.z;
        faces.rise[half][lane] = b.y - a.y;
    }
    return faces;
}

bool RoadBarrierTracer::CrossFaces(const FaceGroup& faces, const Vector3& origin, const Vector3& direction,
                                   float& best) const {
    // Each lane: where the ray crosses the face's line (t along the ray, s along the
    // face), kept when on the face, ahead, nearer than `best` and between the face's
    // footing and its top. A ray running along a face never crosses it.
    const float ox = origin.x, oy = origin.y, oz = origin.z;
    const float dx = direction.x, dy = direction.y, dz = direction.z;
    const float reach = best, foot = foot_, top = top_;
    bool found = false;
    for (int h = 0; h < kHalves; ++h) {
        const Lanes ex = faces.ex[h], ez = faces.ez[h];
        const Lanes den = dx * ez - dz * ex;               // Cross2(direction, e)
        const auto parallel = (den < 1e-9f) & (den > -1e-9f);  // |den| < 1e-9
        const Lanes divisor = parallel ? Lanes{1.0f, 1.0f, 1.0f, 1.0f} : den;
        const Lanes ax = faces.ax[h] - ox, az = faces.az[h] - oz;
        const Lanes t = (ax * ez - az * ex) / divisor;  // Cross2(a - origin, e) / den
        const Lanes s = (ax * dz - az * dx) / divisor;  // Cross2(a - origin, direction) / den
        const Lanes base = faces.ay[h] + faces.rise[h] * s;
        const Lanes y = oy + dy * t;
        const auto misses = parallel | (t < 0.0f) | (t >= reach) | (s < 0.0f) | (s > 1.0f) | (y < base + foot) |
                            (y > base + top);
        // The nearest crossing is the same whichever order the faces are taken in.
        for (int l = 0; l < 4; ++l) {
            if (misses[l] == 0 && t[l] < best) {
                best = t[l];
                found = true;
            }
        }
    }
    return found;
}

RoadBarrierTracer::Strip2 RoadBarrierTracer::StripAround(const std::vector<Vector3>& face, int begin,
                                                         int end) {
    const int count = static_cast<int>(face.size());
    const Vector3& a = face[static_cast<std::size_t>(begin % count)];
    const Vector3& b = face[static_cast<std::size_t>(end % count)];
    Strip2 strip{a.x, a.z, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 1e-6f) {
        strip.cx = dx / length;
        strip.cz = dz / length;
    }
    float off = 0.0f, first = 0.0f, last = 0.0f;
    for (int k = begin; k <= end; ++k) {
        const Vector3& q = face[static_cast<std::size_t>(k % count)];
        off = std::max(off, std::fabs(Cross2(strip.cx, strip.cz, q.x - a.x, q.z - a.z)));
        const float along = strip.cx * (q.x - a.x) + strip.cz * (q.z - a.z);
        first = std::min(first, along);
        last = std::max(last, along);
    }
    // Rounding in the face tests must never fall outside the strip.
    strip.halfWidth = off + kStripSlack;
    strip.start = first - kStripSlack;
    strip.end = last + kStripSlack;
    return strip;
}

bool RoadBarrierTracer::MayCross(const Strip2& strip, const Vector3& origin, const Vector3& direction,
                                 float reach) {
    const float ox = origin.x - strip.ax, oz = origin.z - strip.az;
    const float ex = ox + direction.x * reach, ez = oz + direction.z * reach;
    // Across the chord: both ends of the ray's stretch beyond the same edge of the strip.
    const float s0 = Cross2(strip.cx, strip.cz, ox, oz), s1 = Cross2(strip.cx, strip.cz, ex, ez);
    if ((s0 > strip.halfWidth && s1 > strip.halfWidth) || (s0 < -strip.halfWidth && s1 < -strip.halfWidth))
        return false;
    // Along the chord: both ends before its start or past its end.
    const float u0 = strip.cx * ox + strip.cz * oz, u1 = strip.cx * ex + strip.cz * ez;
    return !((u0 < strip.start && u1 < strip.start) || (u0 > strip.end && u1 > strip.end));
}

int RoadBarrierTracer::NearestSection(const Vector3& position, int hint) const {
    const int count = sectionCount();
    if (hint < 0 || hint >= count) {
        int dummy = -1;
        return path_->Project(position, dummy).index / stride_;
    }
    // Walk from the last answer: a car moves a fraction of a section per step.
    auto d2 = [&](int k) {
        const Vector3& mid = middles_[static_cast<std::size_t>(k)];
        const float dx = mid.x - position.x, dz = mid.z - position.z;
        return dx * dx + dz * dz;
    };
    int k = hint;
    float best = d2(k);
    constexpr int kLongestWalk = 16;  ///< a longer way means a jump: scan instead
    int steps = 0;
    for (; steps < kLongestWalk; ++steps) {
        const int ahead = WrapStep(k, 1, count), behind = WrapStep(k, -1, count);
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
    const float invX = direction.x != 0.0f ? 1.0f / direction.x : 1e30f;
    const float invZ = direction.z != 0.0f ? 1.0f / direction.z : 1e30f;
    float best = maxDistance;
    bool found = false;
    // From the group behind the origin's (wrapping round the ring either way).
    int g = first - step;
    if (g < 0) g += groups;
    if (g >= groups) g -= groups;
    for (int i = 0; i < span; ++i, g = WrapStep(g, step, groups)) {
        for (int wall = 0; wall < 2; ++wall) {
            const Box2& box = (wall == 0 ? leftBoxes_ : rightBoxes_)[static_cast<std::size_t>(g)];
            float t0 = (box.minX - origin.x) * invX, t1 = (box.maxX - origin.x) * invX;
            float u0 = (box.minZ - origin.z) * invZ, u1 = (box.maxZ - origin.z) * invZ;
            if (t0 > t1) std::swap(t0, t1);
            if (u0 > u1) std::swap(u0, u1);
            const float enter = std::max({t0, u0, 0.0f});
            const float exit = std::min({t1, u1, best});
            if (enter > exit) continue;
            if (!MayCross((wall == 0 ? leftStrips_ : rightStrips_)[static_cast<std::size_t>(g)], origin,
                          direction, best))
                continue;
            found |= CrossFaces((wall == 0 ? leftFaces_ : rightFaces_)[static_cast<std::size_t>(g)], origin,
                                direction, best);
        }
    }
    if (!found) return false;
    distance = best;
    point = origin + direction * best;
    return true;
}

}  // namespace sr
