/*
 * Cuts a road path into blocks and gives each block a list of nearby traffic waypoints, then
 * answers which block a position is in and which way the road runs there. Authoring goes path,
 * block starts, waypoint count, waypoint lists; each step reads what the one before it stored, so
 * the order matters. Blocks are handled as a ring, and a block's index picks out both its start
 * and its waypoint list. Results can also be exported and loaded back, which replaces the
 * authoring run before any lookup.
 */
#include "ai/SceneNavigationPointsController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/traffic/TrafficRoadPath.h"
#include "platform/traffic/TrafficSceneData.h"

namespace sr {
namespace {

float DistanceSquared(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}

/// The traffic waypoints bucketed on a ground grid whose cells are as wide as a
/// block's reach, so the candidates of a block lie in the 3x3 cells around its
/// start; this keeps authoring linear in the number of waypoints.
class WaypointGrid {
public:
    WaypointGrid(const std::vector<Vector3>& points, float cellSize) : points_(points), cell_(cellSize) {
        for (std::size_t i = 0; i < points.size(); ++i)
            cells_[Key(CellOf(points[i].x), CellOf(points[i].z))].push_back(i);
    }

    // Visits a superset: points in the nine cells can lie beyond the reach, so the caller still
    // has to test each one. With 25 m cells and a centre at x = 30 (cell 1), x from 0 up to 75 is
    // covered, which includes the needed 5 to 55.
    template <typename Visit>
    void ForEachNear(const Vector3& centre, Visit&& visit) const {
        const std::int64_t cx = CellOf(centre.x), cz = CellOf(centre.z);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                auto it = cells_.find(Key(cx + dx, cz + dz));
                if (it == cells_.end()) continue;
                for (std::size_t i : it->second) visit(i, points_[i]);
            }
        }
    }

private:
    // Rounds down instead of truncating, so -0.5 falls in cell -1 and the cells on both sides of
    // zero keep the same width.
    std::int64_t CellOf(float v) const { return static_cast<std::int64_t>(std::floor(v / cell_)); }
    // x takes the high half and z the low half. Without the mask, a negative z would carry its
    // sign bits into the high half and flip x.
    static std::int64_t Key(std::int64_t x, std::int64_t z) { return (x << 32) ^ (z & 0xffffffff); }

    // Held by reference: the vector must outlive the grid and stay unchanged, since the cells
    // store indices into it.
    const std::vector<Vector3>& points_;
    float cell_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

/// A waypoint a block starting at `s` toward the next start gathers: ahead of the start and within reach.
bool IsBlockCandidate(const Vector3& s, const Vector3& direction, const Vector3& w, float reach) {
    // Both tests are strict. With the next start 20 m ahead and a reach of 25, a waypoint 24 m
    // ahead counts, while one at 25 m or 1 m behind does not. If both starts coincide the
    // direction is zero and nothing qualifies.
    return glm::dot(direction, w - s) > 0.0f && glm::length(w - s) < reach;
}

std::vector<Vector3> AllWaypointPositions(const TrafficSceneData& data) {
    std::vector<Vector3> points;
    points.reserve(data.waypointCount());
    for (const TrafficLane& lane : data.lanes()) {
        for (const TrafficWaypoint& w : lane.waypoints()) points.push_back(w.position);
    }
    return points;
}

}  // namespace

void SceneNavigationPointsController::LoadPathFromRoad() {
    if (trafficRoadPath == nullptr) {
        Log::Error("SceneNavigationPointsController.LoadPathFromRoad: no road path is set");
        allPathPositions.clear();
        return;
    }
    allPathPositions = trafficRoadPath->positions();
}

// Measures straight from the last start kept, not along the path. On a straight path with points 6
// m apart and a block size of 20, starts fall at 0, 24 and 48 m. The last block, which closes the
// ring, can be shorter.
void SceneNavigationPointsController::InitializePathBlockStarts() {
    allPathBlockStarts.clear();
    if (allPathPositions.empty()) return;
    const Vector3 raise(0.0f, heightOffset, 0.0f);
    allPathBlockStarts.push_back(allPathPositions.front() + raise);
    const float blockSizeSquared = blockSize * blockSize;
    for (const Vector3& point : allPathPositions) {
        const Vector3 raised = point + raise;
        if (DistanceSquared(raised, allPathBlockStarts.back()) >= blockSizeSquared)
            allPathBlockStarts.push_back(raised);
    }
}

// Returns how many blocks had to be padded. No block starts also gives 0, so a caller must check
// for that separately.
int SceneNavigationPointsController::InitializePointBlocks() {
    allWaypointsPositions.clear();
    if (allPathBlockStarts.empty()) return 0;
    const std::vector<Vector3> waypoints =
        trafficSceneData != nullptr ? AllWaypointPositions(*trafficSceneData) : std::vector<Vector3>{};
    if (trafficSceneData == nullptr)
        Log::Error("SceneNavigationPointsController.InitializePointBlocks: no traffic data is set");
    const float reach = blockSize + blockOverlap;
    // The minimum of 1 keeps the cell size above zero, and a cell wider than the reach still
    // leaves each candidate within the 3x3 cells.
    const WaypointGrid grid(waypoints, std::max(reach, 1.0f));
    const Vector3 raise(0.0f, heightOffset, 0.0f);
    const auto count = static_cast<std::size_t>(std::max(blockPointCount, 0));

    struct Candidate {
        float distanceSquared;
        std::size_t index;
        Vector3 point;
    };
    std::vector<Candidate> candidates;
    int shortBlocks = 0;
    for (int b = 0; b < blockCount(); ++b) {
        const Vector3& s = allPathBlockStarts[b];
        const Vector3& n = allPathBlockStarts[NextBlock(b)];
        const Vector3 direction = n - s;
        candidates.clear();
        grid.ForEachNear(s, [&](std::size_t i, const Vector3& w) {
            if (IsBlockCandidate(s, direction, w, reach)) {
                const Vector3 stored = w + raise;
                candidates.push_back({DistanceSquared(stored, s), i, stored});
            }
        });
        // Equal distances keep the waypoint order, so the result never depends on the grid's bucket order.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& c) {
            return a.distanceSquared != c.distanceSquared ? a.distanceSquared < c.distanceSquared
                                                          : a.index < c.index;
        });
        std::vector<Vector3> block;
        block.reserve(count);
        for (std::size_t k = 0; k < candidates.size() && k < count; ++k) block.push_back(candidates[k].point);
        if (block.size() < count) {
            ++shortBlocks;
            Log::Errorf(
                "SceneNavigationPointsController.InitializePointBlocks: block {} has {} of {} waypoints; "
                "padded with its farthest one",
                b, block.size(), count);
            // A block with no candidates has no farthest waypoint to repeat, so it is filled with
            // the next block's start. Either way each list ends up with exactly `count` points.
            const Vector3 pad = block.empty() ? n : block.back();
            block.resize(count, pad);
        }
        allWaypointsPositions.push_back(std::move(block));
    }
    return shortBlocks;
}

// Raises the count to what the sparsest block can fill, using the same candidate test as the block
// building. Candidates of 12, 9 and 15 turn a count of 6 into 9; a count of 10 stays, and the
// second block is padded by one. The count never drops, so a later run starts from the raised
// value.
int SceneNavigationPointsController::FitBlockPointCount() {
    if (allPathBlockStarts.empty() || trafficSceneData == nullptr) return blockPointCount;
    const std::vector<Vector3> waypoints = AllWaypointPositions(*trafficSceneData);
    const float reach = blockSize + blockOverlap;
    const WaypointGrid grid(waypoints, std::max(reach, 1.0f));
    int sparsest = std::numeric_limits<int>::max();
    for (int b = 0; b < blockCount(); ++b) {
        const Vector3& s = allPathBlockStarts[b];
        const Vector3 direction = allPathBlockStarts[NextBlock(b)] - s;
        int candidates = 0;
        grid.ForEachNear(s, [&](std::size_t, const Vector3& w) {
            if (IsBlockCandidate(s, direction, w, reach)) ++candidates;
        });
        sparsest = std::min(sparsest, candidates);
    }
    blockPointCount = std::max(blockPointCount, sparsest);
    return blockPointCount;
}

bool SceneNavigationPointsController::AuthorFromTraffic() {
    LoadPathFromRoad();
    InitializePathBlockStarts();
    FitBlockPointCount();
    // A false result does not undo anything: the padded blocks stay stored.
    return InitializePointBlocks() == 0 && !allPathBlockStarts.empty();
}

BuiltRoad::NavigationBlocks SceneNavigationPointsController::Authored() const {
    BuiltRoad::NavigationBlocks blocks;
    blocks.pathPositions = allPathPositions;
    blocks.blockStarts = allPathBlockStarts;
    blocks.blockWaypoints = allWaypointsPositions;
    blocks.blockPointCount = blockPointCount;
    return blocks;
}

// Takes the points as they are: block starts and waypoints were already raised by the height
// offset when authored, so it must not be added again.
void SceneNavigationPointsController::LoadAuthored(const BuiltRoad::NavigationBlocks& blocks) {
    allPathPositions = blocks.pathPositions;
    allPathBlockStarts = blocks.blockStarts;
    allWaypointsPositions = blocks.blockWaypoints;
    blockPointCount = blocks.blockPointCount;
}

int SceneNavigationPointsController::FindCurrentPointBlockIndex(const Vector3& position) const {
    const int count = blockCount();
    if (count == 0) return -1;
    int nearest = 0;
    float nearestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        const float d = DistanceSquared(allPathBlockStarts[i], position);
        if (d < nearestDistance) {  // strict: on equal distances the lower index stays
            nearestDistance = d;
            nearest = i;
        }
    }
    // Only the sign of the projection matters, so the direction need not be
    // normalized; coinciding starts give zero and keep the block.
    const Vector3& start = allPathBlockStarts[nearest];
    const Vector3 toNext = allPathBlockStarts[NextBlock(nearest)] - start;
    // The nearest start may lie ahead of the position, which then still belongs to the block
    // before. With starts at x = 0, 20 and 40, x = 17 is nearest to 20 but gives 3 * 20 > 0, hence
    // block 0; x = 23 gives a negative product and stays in block 1.
    if (glm::dot(start - position, toNext) > 0.0f) return nearest == 0 ? count - 1 : nearest - 1;
    return nearest;
}

// Writes a unit vector, or zero when the index is out of range or the two starts coincide, so
// callers must cope with zero. The -1 returned by the block lookup on an empty path ends up in the
// logged branch.
void SceneNavigationPointsController::DrawCurrentRoadDirection(int currentIndex,
                                                               Vector3& currentRoadDirection) const {
    currentRoadDirection = Vector3(0.0f);
    if (currentIndex < 0 || currentIndex >= blockCount()) {
        Log::Errorf(
            "SceneNavigationPointsController.DrawCurrentRoadDirection: block {} is out of range ({} blocks)",
            currentIndex, blockCount());
        return;
    }
    const Vector3 toNext = allPathBlockStarts[NextBlock(currentIndex)] - allPathBlockStarts[currentIndex];
    const float length = glm::length(toNext);
    if (length > 0.00001f) currentRoadDirection = toNext / length;
}

}  // namespace sr
