#pragma once

#include <string_view>

#include "platform/core/MathTypes.h"

namespace sr {

class GameObject;
class Scene;

/// Where car objects come from: the resource loading of "CARS/" + car id.
/// Race code spawns cars through this; the car builder above the game's
/// subsystems implements it, so race and vehicle code never see how a car
/// object is put together.
class CarObjectResources {
public:
    static constexpr std::string_view kPathPrefix = "CARS/";
    /// m the corner points ("FLRay" ... "RRRay") stand outside the body's
    /// sides, level with its bumpers.
    static constexpr float kCornerPointClearance = 0.5f;

    virtual ~CarObjectResources() = default;

    /// True when `path` names a car that can be built ("CARS/ND5").
    virtual bool Has(std::string_view path) const = 0;
    /// Creates the object of `path` at a pose; null (and an error line) for an
    /// unknown path. The car is active, with base-stage values until a setup is loaded.
    virtual GameObject* Instantiate(std::string_view path, Scene& scene, const Vector3& position,
                                    const Quaternion& rotation, GameObject* parent = nullptr) const = 0;
};

}  // namespace sr
