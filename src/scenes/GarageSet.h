#pragma once

namespace sr {

class GameObject;
class Scene;

/// The garage's room, built procedurally: a polished dark floor with a
/// turntable disc at the origin (where the car on show stands), walls with
/// a band of light, a ceiling with light strips and a ring of lamps over the
/// turntable, the lighting environment, and a floor collider the car settles on.
/// The car stands on the disc's centre facing +Z.
class GarageSet {
public:
    static constexpr const char* kRootObject = "GarageSet";
    static constexpr const char* kCarPlaceObject = "CarPlace";
    static constexpr float kRoomHalfWidth = 11.0f;   ///< m, walls at ±x and ±z
    static constexpr float kRoomHeight = 6.5f;       ///< m
    static constexpr float kTurntableRadius = 3.4f;  ///< m

    /// Builds the set into the scene and returns the car's place (a child of the set's root).
    static GameObject& Build(Scene& scene);
};

}  // namespace sr
