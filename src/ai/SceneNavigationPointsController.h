#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/traffic/BuiltRoad.h"

namespace sr {

class TrafficRoadPath;
class TrafficSceneData;

/// The road of a race scene cut into blocks for self-driving cars and the
/// battle's gap measurement: the start point of each block along the centre
/// path and, per block, a fixed number of lane waypoints ahead of its start.
///
/// The authoring step (`AuthorFromTraffic`, or the three steps it runs) is
/// done when the scene's track is built; at run time the component answers
/// `FindCurrentPointBlockIndex` and `DrawCurrentRoadDirection`.
///
/// A block with fewer than `blockPointCount` candidate waypoints (a waypoint
/// set too sparse for the count) is reported with an error naming the block and
/// is padded by repeating its farthest candidate, so every block still holds
/// exactly `blockPointCount` points and the path controller never reads past
/// an array; a block with no candidate at all is filled with the next block's
/// start. `InitializePointBlocks` returns how many blocks were short, so a
/// track check can refuse such a waypoint set.
class SceneNavigationPointsController : public Component {
public:
    const TrafficSceneData* trafficSceneData = nullptr;  ///< source of all traffic waypoints
    const TrafficRoadPath* trafficRoadPath = nullptr;    ///< source road of the centre path

    std::vector<Vector3> allPathPositions;  ///< the road's centre path, in driving order
    std::vector<std::vector<Vector3>>
        allWaypointsPositions;                ///< per block, its lane waypoints, nearest first
    std::vector<Vector3> allPathBlockStarts;  ///< start point of each block

    int blockPointCount = 150;   ///< waypoints kept per block
    float blockSize = 150.0f;    ///< m, spacing of block starts along the path
    float blockOverlap = 25.0f;  ///< m, extra reach of a block's waypoints beyond `blockSize`
    float heightOffset = 1.3f;   ///< m, added to the height of every stored point

    /// Copies the centre path of `trafficRoadPath` into `allPathPositions`.
    void LoadPathFromRoad();
    /// Cuts the path into blocks: the first start is the first path point, each
    /// next start the first point at least `blockSize` from the last start.
    void InitializePathBlockStarts();
    /// Fills each block with the `blockPointCount` traffic waypoints nearest to
    /// its start that lie ahead of it and within `blockSize` + `blockOverlap`.
    /// Returns the number of blocks that had too few candidates (see the class note).
    int InitializePointBlocks();
    /// Raises `blockPointCount` to the candidate count of the sparsest block (run
    /// after `InitializePathBlockStarts`), so every block then holds every lane
    /// waypoint within its reach. With fewer, a block keeps only the waypoints
    /// nearest its start, and a self-driving car that is past them sees no target
    /// nearer than the next block's start. Never lowers the count. Returns it.
    int FitBlockPointCount();
    /// The whole authoring step from the two traffic sources, the point count
    /// fitted as above; true when every block could be filled from real candidates.
    bool AuthorFromTraffic();
    /// The authored points, to be kept with the road and loaded into later scenes.
    BuiltRoad::NavigationBlocks Authored() const;
    /// Takes points authored before (with the same block settings) instead of authoring.
    void LoadAuthored(const BuiltRoad::NavigationBlocks& blocks);

    int blockCount() const { return static_cast<int>(allPathBlockStarts.size()); }

    /// Block index of a position: the block with the nearest start, or the one
    /// before it when the position lies behind that start along the road.
    /// -1 when there are no blocks.
    int FindCurrentPointBlockIndex(const Vector3& position) const;

    /// Unit direction from the start of block `currentIndex` to the start of the
    /// next block (block 0 after the last); zero when the two coincide or the
    /// index is out of range (logged).
    void DrawCurrentRoadDirection(int currentIndex, Vector3& currentRoadDirection) const;

private:
    int NextBlock(int index) const { return (index + 1) % blockCount(); }
};

}  // namespace sr
