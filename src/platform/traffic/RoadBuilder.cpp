/*
 * Turns a track definition into its centre path, lanes, collision meshes and spawn points, and
 * measures how near a path comes to itself. Build samples the ring first and hands the result to
 * TrafficRoadPath; lanes and mesh cross-sections are both derived from that path's points and
 * right vectors, so they line up. Collision pieces are cut from the finished meshes, and spawns
 * are looked up on the finished lanes, which fixes the order of the steps. Closed shapes store no
 * repeated end point: the last point joins the first by index wrap.
 */
#include "platform/traffic/RoadBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/core/MathUtil.h"
#include "platform/traffic/RingLayout.h"
#include "platform/traffic/RoadColliders.h"

namespace sr {
namespace {

/// Cosine ease between two heights: zero grade at both ends.
float Ease(float a, float b, float t) { return a + (b - a) * 0.5f * (1.0f - std::cos(math::kPi * t)); }

/// The centre line sampled at even spacing, with 3D tangents that include the grade.
struct CentreSamples {
    std::vector<Vector3> positions;
    std::vector<Vector3> forwards;
    float length = 0.0f;
    // Length divided by the number of points, so it is close to the track's pathSpacing but seldom
    // equal to it.
    float step = 0.0f;
};

// The spacing is adjusted so that a whole number of steps fits the ring: 1000.6 m at 2 m gives 500
// points, 2.0012 m apart. Point n would be point 0 again and is not stored. The length is measured
// on the ground plane, so grades do not add to it.
CentreSamples SampleCentre(const TrackDefinition& track, const RingLayout& layout) {
    CentreSamples c;
    c.length = layout.length();
    const int n = std::max(3, static_cast<int>(std::lround(c.length / track.pathSpacing)));
    c.step = c.length / static_cast<float>(n);
    c.positions.reserve(n);
    c.forwards.reserve(n);
    const float epsilon = 0.5f * c.step;
    for (int i = 0; i < n; ++i) {
        const float s = i * c.step;
        const RingLayout::Sample g = layout.Evaluate(s);
        const float y = RoadBuilder::HeightAt(track.elevation, s / c.length);
        // Central difference over one step, in metres of rise per metre of ground. At i = 0 the
        // lower sample lies before distance 0, which works because HeightAt wraps its fraction.
        const float grade = (RoadBuilder::HeightAt(track.elevation, (s + epsilon) / c.length) -
                             RoadBuilder::HeightAt(track.elevation, (s - epsilon) / c.length)) /
                            (2.0f * epsilon);
        const Vector2 dir = RingLayout::DirectionOf(g.heading);
        c.positions.emplace_back(g.position.x, y, g.position.y);
        c.forwards.push_back(math::Normalized(Vector3(dir.x, grade, dir.y)));
    }
    return c;
}

/// One lane: the centre line shifted sideways, resampled at even spacing along the lane.
TrafficLane BuildLane(const TrackDefinition& track, const TrafficRoadPath& path, int laneIndex) {
    const float offset = RoadBuilder::LaneOffset(track.road, laneIndex);
    const int n = path.pointCount();
    // One entry more than there are points: the last holds the segment that closes the ring, since
    // shifted(n) wraps to shifted(0).
    std::vector<float> along(static_cast<std::size_t>(n) + 1, 0.0f);  // lane length up to each shifted point
    auto shifted = [&](int i) { return path.positions()[i % n] + path.rights()[i % n] * offset; };
    for (int i = 0; i < n; ++i) along[i + 1] = along[i] + glm::length(shifted(i + 1) - shifted(i));
    const float laneLength = along[n];
    // The count follows the lane's own length, which differs from the centre line's: a lane on the
    // inside of the bends is shorter. Rounding to a whole count keeps the gap from the last
    // waypoint to the first equal to the others.
    const int count = std::max(3, static_cast<int>(std::lround(laneLength / track.waypointSpacing)));
    const float spacing = laneLength / static_cast<float>(count);
    const float speed = track.laneSpeedsKmh[static_cast<std::size_t>(laneIndex)];

    std::vector<TrafficWaypoint> waypoints;
    waypoints.reserve(count);
    // Targets only grow, so the segment search carries on from where it stood, making the walk
    // linear. It stops at n - 1, the closing segment.
    int segment = 0;
    for (int k = 0; k < count; ++k) {
        const float target = k * spacing;
        while (segment + 1 < n && along[segment + 1] <= target) ++segment;
        const float segLength = along[segment + 1] - along[segment];
        const float t = segLength > 0.0f ? (target - along[segment]) / segLength : 0.0f;
        TrafficWaypoint w;
        w.position = shifted(segment) + (shifted(segment + 1) - shifted(segment)) * t;
        const Vector3& f0 = path.forwards()[segment];
        const Vector3& f1 = path.forwards()[(segment + 1) % n];
        w.forward = math::Normalized(f0 + (f1 - f0) * t);
        // The distance is given along the centre path, not along the lane. Segment 10 with t = 0.5
        // and 2 m spacing gives 21 m in each lane, so waypoints of different lanes can be
        // compared.
        w.pathDistance = (static_cast<float>(segment) + t) * path.spacing();
        w.laneIndex = laneIndex;
        w.speedKmh = speed;
        waypoints.push_back(w);
    }
    return TrafficLane(laneIndex, offset, speed, std::move(waypoints), laneLength, path.length());
}

/// Adds a closed band of quads between two rails given per cross-section.
/// The rails are ordered so that cross(forward, b - a) is the outward normal.
void AddBand(RoadMesh& mesh, const std::vector<Vector3>& railA, const std::vector<Vector3>& railB) {
    // Indices start after the vertices already there, so several bands can share one mesh.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const auto sections = static_cast<std::uint32_t>(railA.size());
    for (std::uint32_t i = 0; i < sections; ++i) {
        mesh.vertices.push_back(railA[i]);
        mesh.vertices.push_back(railB[i]);
    }
    for (std::uint32_t i = 0; i < sections; ++i) {
        const std::uint32_t j = (i + 1) % sections;
        const std::uint32_t a0 = base + 2 * i, b0 = a0 + 1, a1 = base + 2 * j, b1 = a1 + 1;
        // Both triangles wind the same way, giving the normal cross(forward, b - a). RoadColliders
        // cuts the mesh by triangle number and counts on exactly two triangles per section, in
        // driving order.
        mesh.indices.insert(mesh.indices.end(), {a0, a1, b0, b0, a1, b1});
    }
}

struct CrossSections {
    std::vector<Vector3> centres;
    std::vector<Vector3> rights;
};

// With 2 m path spacing the stride is 3 points. If the point count is no multiple of it, the
// closing quad is shorter: 500 points give sections 0, 3 .. 498 and a last step of 4 m instead of
// 6 m.
CrossSections MeshSections(const TrafficRoadPath& path) {
    CrossSections s;
    const int stride = std::max(1, static_cast<int>(std::lround(RoadBuilder::kMeshSpacing / path.spacing())));
    for (int i = 0; i < path.pointCount(); i += stride) {
        s.centres.push_back(path.positions()[i]);
        s.rights.push_back(path.rights()[i]);
    }
    return s;
}

/// Points of every cross-section at a lateral offset and a height above the surface.
std::vector<Vector3> Rail(const CrossSections& s, float lateral, float height) {
    std::vector<Vector3> rail;
    rail.reserve(s.centres.size());
    for (std::size_t i = 0; i < s.centres.size(); ++i) rail.push_back(s.centres[i] + s.rights[i] * lateral + math::kUp * height);
    return rail;
}

void BuildMeshes(const TrackDefinition& track, BuiltRoad& road) {
    const CrossSections s = MeshSections(road.roadPath);
    const auto& p = track.road;
    // Half widths from the centre line. Four lanes of 3.6 m, a 3 m shoulder and a 0.6 m barrier
    // give 7.2, 10.2 and 10.8 m.
    const float lanes = 0.5f * p.laneCount * p.laneWidth;
    const float inner = lanes + p.shoulderWidth;
    const float outer = inner + p.barrierThickness;
    const float top = p.barrierHeight;
    const float foot = -RoadBuilder::kBarrierFooting;

    AddBand(road.surface, Rail(s, -lanes, 0.0f), Rail(s, lanes, 0.0f));
    if (p.shoulderWidth > 0.0f) {
        // Each shoulder is a full band with as many triangles as the lanes. SolidPieces recognises
        // this layout by the count and finds the second shoulder one band further on.
        AddBand(road.shoulders, Rail(s, -inner, 0.0f), Rail(s, -lanes, 0.0f));
        AddBand(road.shoulders, Rail(s, lanes, 0.0f), Rail(s, inner, 0.0f));
    }
    // Left wall: inner face looks right, top looks up, outer face looks left.
    AddBand(road.barriers, Rail(s, -inner, top), Rail(s, -inner, foot));
    AddBand(road.barriers, Rail(s, -outer, top), Rail(s, -inner, top));
    AddBand(road.barriers, Rail(s, -outer, foot), Rail(s, -outer, top));
    // Right wall, mirrored.
    AddBand(road.barriers, Rail(s, inner, foot), Rail(s, inner, top));
    AddBand(road.barriers, Rail(s, inner, top), Rail(s, outer, top));
    AddBand(road.barriers, Rail(s, outer, top), Rail(s, outer, foot));
}

// Needs the path and the lanes to be in place. The lane is clamped and the distance wrapped, so a
// distance beyond the ring's length lands on a later lap's equivalent point.
BuiltRoad::SpawnPoint MakeSpawn(const BuiltRoad& road, const TrackDefinition::Spawn& spawn) {
    BuiltRoad::SpawnPoint p;
    p.lane = std::clamp(spawn.lane, 0, road.sceneData.laneCount() - 1);
    p.pathDistance = road.roadPath.Wrap(spawn.distance);
    const TrafficLane& lane = road.sceneData.lane(p.lane);
    Vector3 forward;
    // Lanes differ in length from the centre path, so the path distance is converted before the
    // lane is sampled.
    lane.Sample(lane.LaneDistanceAt(p.pathDistance), p.position, forward);
    p.rotation = math::LookRotation(forward, math::kUp);
    return p;
}

}  // namespace

// Keys must be in increasing order of `at`. With keys at 0.2 and 0.8, fraction 0.9 falls in the
// wrapping pair: span -0.6 becomes 0.4, t is 0.1, and the ease runs at 0.25. Fraction 0.1 uses the
// same pair with t = -0.7 + 1 = 0.3, thus 0.75.
float RoadBuilder::HeightAt(const std::vector<TrackDefinition::ElevationKey>& keys, float fraction) {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1) return keys.front().height;
    float f = fraction - std::floor(fraction);
    // Find the key pair around f on the ring (the last key wraps to the first).
    std::size_t next = 0;
    while (next < keys.size() && keys[next].at <= f) ++next;
    const auto& a = keys[(next + keys.size() - 1) % keys.size()];
    const auto& b = keys[next % keys.size()];
    float span = b.at - a.at;
    float t = f - a.at;
    if (span <= 0.0f) span += 1.0f;
    if (t < 0.0f) t += 1.0f;
    return Ease(a.height, b.height, math::Clamp01(t / span));
}

float RoadBuilder::LaneOffset(const TrackDefinition::RoadProfile& road, int lane) {
    // Offsets are symmetric about the centre: four lanes of 3.6 m lie at -5.4, -1.8, 1.8 and 5.4
    // m.
    return (static_cast<float>(lane) - 0.5f * static_cast<float>(road.laneCount - 1)) * road.laneWidth;
}

BuiltRoad RoadBuilder::Build(const TrackDefinition& track) {
    BuiltRoad road;
    road.definition = track;
    const RingLayout layout(track.corners);
    CentreSamples centre = SampleCentre(track, layout);
    road.roadPath = TrafficRoadPath(std::move(centre.positions), std::move(centre.forwards), centre.length);

    std::vector<TrafficLane> lanes;
    lanes.reserve(static_cast<std::size_t>(track.road.laneCount));
    for (int lane = 0; lane < track.road.laneCount; ++lane) lanes.push_back(BuildLane(track, road.roadPath, lane));
    road.sceneData = TrafficSceneData(std::move(lanes), track.road.laneWidth);

    BuildMeshes(track, road);
    road.collision = RoadColliders::BuildPieces(road);
    road.playerSpawn = MakeSpawn(road, track.playerSpawn);
    road.botSpawn = MakeSpawn(road, track.botSpawn);
    return road;
}

float RoadBuilder::ClosestApproach(const TrafficRoadPath& path, float ignoreWithin, float searchRadius) {
    // Every point within ~10 m is plenty for a distance of hundreds of metres.
    const int stride = std::max(1, static_cast<int>(10.0f / std::max(path.spacing(), 0.01f)));
    // Bucket the points on a ground grid; only neighbouring cells can hold a closer pair.
    const float cell = std::max(searchRadius, 1.0f);
    auto cellOf = [cell](float v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
    // The mask keeps a negative z from spreading its sign bits over the x half of the key.
    auto key = [](std::int64_t x, std::int64_t z) { return (x << 32) ^ (z & 0xffffffff); };
    std::unordered_map<std::int64_t, std::vector<int>> grid;
    for (int i = 0; i < path.pointCount(); i += stride) {
        const Vector3& p = path.positions()[i];
        grid[key(cellOf(p.x), cellOf(p.z))].push_back(i);
    }
    // Starting at the search radius makes it the answer when no pair is closer. Two points nearer
    // than that differ by at most one cell on either axis, so the 3 x 3 block of cells is enough.
    float best = searchRadius;
    for (int i = 0; i < path.pointCount(); i += stride) {
        const Vector3& p = path.positions()[i];
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                auto it = grid.find(key(cellOf(p.x) + dx, cellOf(p.z) + dz));
                if (it == grid.end()) continue;
                for (int j : it->second) {
                    if (std::fabs(path.SignedDelta(i * path.spacing(), j * path.spacing())) <= ignoreWithin) continue;
                    best = std::min(best, glm::length(path.positions()[j] - p));
                }
            }
        }
    }
    return best;
}

}  // namespace sr
