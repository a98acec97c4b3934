#pragma once

#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/TrackDefinition.h"

namespace sr {

/// Turns a track definition into its road: the centre path, the lanes with
/// their waypoints, the collision meshes of surface, shoulders and barriers,
/// and the spawn points. Pure geometry; a whole ring takes a few milliseconds.
class RoadBuilder {
public:
    /// Metres between the cross-sections of the collision meshes (rounded to
    /// whole centre-path steps). At the smallest allowed corner radius the
    /// chord stays within a couple of centimetres of the true curve.
    static constexpr float kMeshSpacing = 6.0f;
    /// How far below the road surface the barriers reach, so no gap opens on a grade.
    static constexpr float kBarrierFooting = 0.3f;

    /// Builds the road of a definition that passed `TrackLoader`'s checks.
    static BuiltRoad Build(const TrackDefinition& track);

    /// Height of the centre line at a fraction of the ring (0..1, wrapped).
    static float HeightAt(const std::vector<TrackDefinition::ElevationKey>& keys, float fraction);

    /// Lateral offset of a lane's centre from the road's centre line, m (negative: left).
    static float LaneOffset(const TrackDefinition::RoadProfile& road, int lane);

    /// How close the ring comes to itself where it doubles back: the smallest
    /// distance between two centre-path points more than `ignoreWithin` metres
    /// apart along the ring, or `searchRadius` when no such pair is closer.
    static float ClosestApproach(const TrafficRoadPath& path, float ignoreWithin, float searchRadius);
};

}  // namespace sr
