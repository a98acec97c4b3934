#pragma once

#include <cstdint>

namespace sr {

class Scene;
struct BuiltRoad;

/// What the road scenery of a race scene is made of.
struct RoadSceneryOptions {
    /// Metres of road per drawn piece: pieces behind the camera or out of view
    /// are culled whole. A multiple of the lane-dash period keeps the dashes even.
    float pieceLength = 240.0f;
    bool scenery = true;  ///< trees, buildings and street lamps beside the road
};

/// Dresses a race scene's road for the eye: the carriageway with its lane
/// markings, the shoulders, the concrete barriers (on the same cross-sections
/// as the collision meshes, so what is seen is what is hit), the verges and
/// ground, the scenery beside the road, and the sky, fog, sun or moon of the
/// track's time of day, with lit street lamps at night. Pure drawing: nothing
/// here has a collider, and the scenery's randomness comes from the track's
/// name, never from the game's random source, so a battle runs the same with
/// or without it.
class RoadScenery {
public:
    /// Names of the objects it creates, for tests and tools.
    static constexpr const char* kRootObject = "RoadScenery";
    static constexpr const char* kEnvironmentObject = "Environment";
    static constexpr const char* kSunObject = "Sun";

    static void Build(Scene& scene, const BuiltRoad& road, const RoadSceneryOptions& options = {});

    /// Lane-dash pattern of the markings between lanes, m.
    static constexpr float kDashLength = 3.0f;
    static constexpr float kDashGap = 9.0f;
    /// Metres between street lamps on the right-hand verge.
    static constexpr float kLampSpacing = 48.0f;
};

}  // namespace sr
