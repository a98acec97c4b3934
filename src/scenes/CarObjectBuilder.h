#pragma once

#include <array>

#include "platform/core/MathTypes.h"
#include "scenes/CarResources.h"

namespace sr {

class CarLights;
class CarWheel;
class GameObject;
class InteriorSwitcher;
class Scene;
class VDK_CarControllerV3;
struct CarBodyShape;
struct CarSpecs;

/// Builds one car object of the "CARS/" resources, part by part: the body and
/// its colliders, the wheels with their models and brakes, the corner points,
/// the aero surface, the interior, the lights, the boost sound, the speed
/// particles and the car's controllers. The parts are made in a fixed order,
/// which is the order of the car's objects and components in the scene and so
/// the order in which they update and collide: keep it when adding a part.
class CarObjectBuilder {
public:
    CarObjectBuilder(const CarSpecs& specs, Scene& scene);

    /// The whole car, active, with base-stage values until a setup is loaded.
    GameObject& Build(const Vector3& position, const Quaternion& rotation, GameObject* parent);

private:
    /// Heights and lengths along the car (m, car frame) the parts are placed by.
    struct BodyLevels {
        float groundY = 0.0f;
        float frontBumperZ = 0.0f;
        float rearBumperZ = 0.0f;
        float bodyCenterZ = 0.0f;
        float cabinZ = 0.0f;
        float beltY = 0.0f;
        float bodyBottomY = 0.0f;
    };
    static BodyLevels LevelsFor(const CarBodyShape& shape, const CarChassis& chassis);

    void BuildBody();
    void BuildWheels();
    void BuildCornerPoints();
    void BuildAero();
    void BuildInterior();
    void BuildLights();
    void BuildBoostSound();
    void BuildSpeedParticles();
    void AddControllers();
    void LoadBaseStage();

    const CarSpecs& specs_;
    const CarBodyShape& shape_;
    Scene& scene_;
    const CarChassis chassis_;
    const BodyLevels levels_;

    // Made along the way, wired together at the end.
    GameObject* root_ = nullptr;
    GameObject* body_ = nullptr;
    GameObject* colliders_ = nullptr;
    GameObject* com_ = nullptr;
    GameObject* wheelModels_ = nullptr;
    GameObject* brakes_ = nullptr;
    GameObject* boostSound_ = nullptr;
    std::array<CarWheel*, 4> wheels_{};  ///< FL, FR, RL, RR
    InteriorSwitcher* switcher_ = nullptr;
    CarLights* lights_ = nullptr;
    VDK_CarControllerV3* controller_ = nullptr;
};

}  // namespace sr
