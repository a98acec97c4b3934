#pragma once

#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "vehicle/CarObjectResources.h"

namespace sr {

class CarList;
class GameObject;
class Scene;
struct CarSpecs;

/// Physical make-up of a car object, derived from its specification's body
/// shape and weight. Lengths in metres (car frame: origin at wheel-centre
/// height midway between the axles), stiffnesses in N/m, damping in N·s/m.
struct CarChassis {
    float wheelRadius = 0.32f;
    float wheelMass = 20.0f;
    float suspensionDistance = 0.2f;
    float spring = 30000.0f;
    float damper = 3600.0f;
    float frontAxleZ = 1.3f;
    float rearAxleZ = -1.3f;
    float halfTrack = 0.775f;
    float attachY = 0.1f;     ///< wheel anchors: the wheel centre rests at y = 0
    Vector3 centerOfMass{0.0f};
    Vector3 inertiaBox{1.5f, 0.5f, 4.0f};  ///< InertiaModifier chassis dimensions
    float downforce = 0.0f;   ///< AeroSurface downforce coefficient
};

/// The resource loader of the car objects: builds "CARS/" + car id for every
/// car of the catalogue from its specification. A car object carries a rigid
/// body with its body colliders, the `COM` marker, four wheels with physics
/// wheels, wheel components and model holders, brake holders, the corner and
/// centre points ("FLRay", "FRRay", "RLRay", "RRRay", "RaycastStartPosition"),
/// and the components every car has: the car controller, the tuning
/// controller, the car-record controller, the inertia modifier, an aero surface, the interior switcher,
/// the lights, a turbo or supercharger sound object and speed particles.
class CarResources : public CarObjectResources {
public:
    explicit CarResources(const CarList& catalogue) : catalogue_(catalogue) {}

    /// True when `path` names a car of the catalogue ("CARS/ND5").
    bool Has(std::string_view path) const override;
    GameObject* Instantiate(std::string_view path, Scene& scene, const Vector3& position,
                            const Quaternion& rotation, GameObject* parent = nullptr) const override;

    /// The make-up a car of these specifications gets.
    static CarChassis ChassisFor(const CarSpecs& specs);
    /// Builds the object of one car.
    static GameObject& Build(const CarSpecs& specs, Scene& scene, const Vector3& position, const Quaternion& rotation,
                             GameObject* parent = nullptr);

private:
    const CarSpecs* Find(std::string_view path) const;

    const CarList& catalogue_;
};

}  // namespace sr
