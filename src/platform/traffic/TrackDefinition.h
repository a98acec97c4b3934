#pragma once

#include <string>
#include <vector>

namespace sr {

/// One track as authored in assets/tracks/<name>.json: the record fields the
/// menus and progress stores key on, plus a compact description of the road
/// that `RoadBuilder` turns into geometry, lanes and the centre path.
///
/// The ring is a closed polygon of corners driven in list order; every corner
/// is rounded by a circular arc of its radius, the edges between arcs are
/// straights. Elevation is a periodic profile over the fraction of the ring
/// driven. Distance 0 of the ring is the middle of the straight that leads
/// from the last corner into the first one.
struct TrackDefinition {
    /// Cross-section of the carriageway. All lanes run in the driving direction.
    struct RoadProfile {
        int laneCount = 4;
        float laneWidth = 3.6f;         ///< m, typical highway lane 3.5 to 3.75
        float shoulderWidth = 3.0f;     ///< m, paved strip on each side outside the lanes
        float barrierHeight = 1.2f;     ///< m above the road surface
        float barrierThickness = 0.6f;  ///< m
    };

    /// A polygon corner on the ground plane (x right, z forward), rounded by `radius`.
    struct Corner {
        float x = 0.0f;       ///< m
        float z = 0.0f;       ///< m
        float radius = 0.0f;  ///< m, radius of the centre line's arc through this corner
    };

    /// Height of the centre line at a fraction of the ring; heights between keys
    /// follow a cosine ease, so the grade is zero at every key.
    struct ElevationKey {
        float at = 0.0f;      ///< fraction of the ring length, 0 <= at < 1, increasing
        float height = 0.0f;  ///< m
    };

    /// What stands beside the road.
    enum class Scenery {
        Highway,  ///< grass verges, trees, office blocks and street lamps
        Harbour,  ///< quays over dark water, stacked containers, gantry cranes and warehouses
        Canyon,   ///< sand verges under tall rock walls, boulders and scrub
    };

    /// The track's look: its scenery and the colours of its surfaces (linear RGB 0..1).
    struct Look {
        Scenery scenery = Scenery::Highway;
        float asphalt[3] = {0.055f, 0.055f, 0.06f};
        float verge[3] = {0.13f, 0.21f, 0.08f};   ///< the strip outside the barriers
        float ground[3] = {0.16f, 0.2f, 0.1f};    ///< the land (or the water) around the ring
        float barrier[3] = {0.5f, 0.49f, 0.46f};
        float fogDensity = 0.0018f;  ///< per metre: the haze traffic appears out of (0.004 at night when not given)
        float surfaceDetail = 1.0f;  ///< strength of the surfaces' grain, wear and patches (0 flat .. 2)
    };

    /// A place on the road: distance along the centre path and a lane.
    struct Spawn {
        float distance = 0.0f;  ///< m along the centre path from distance 0
        int lane = 0;           ///< lane index, 0 is the leftmost lane in the driving direction
    };

    // --- record fields (track database, track selection, inventory) ---
    std::string TrackName;
    std::string PreBattleSceneName;  ///< meetup and pre-race menu scene for battles
    std::string BattleSceneName;     ///< the highway battle scene the pre-race scene loads
    std::string FreeDriveSceneName;
    std::string PreviewAddress;
    int Price = 0;  ///< cash
    int SortingOrder = 0;

    // --- the road ---
    bool night = false;  ///< lit by street lights and headlights instead of the sun
    RoadProfile road;
    Look look;
    /// Traffic speed of each lane in km/h, index 0 the leftmost lane.
    std::vector<float> laneSpeedsKmh;
    std::vector<Corner> corners;
    std::vector<ElevationKey> elevation;  ///< empty: a flat ring at height 0
    Spawn playerSpawn;
    Spawn botSpawn;
    float waypointSpacing = 2.5f;  ///< m between lane waypoints
    float pathSpacing = 2.0f;      ///< m between centre path points

    /// File the definition was read from (for messages); empty when built in code.
    std::string sourceFile;
};

}  // namespace sr
