#include "scenes/CarResources.h"

#include <algorithm>
#include <array>

#include "car/CarList.h"
#include "car/CarSpecs.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/SuperChargerSound.h"
#include "platform/vehicle/TurboChargerSound.h"
#include "tuning/CarTuningController.h"
#include "vehicle/AeroSurface.h"
#include "vehicle/CarDataController.h"
#include "vehicle/CarLights.h"
#include "vehicle/InertiaModifier.h"
#include "vehicle/InteriorSwitcher.h"
#include "vehicle/ParticleSpeedController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {

constexpr int kCarLayer = PhysicsLayers::kCars;
constexpr float kGroundClearance = 0.13f;
constexpr float kComHeightAboveGround = 0.42f;

// Tyres. Forward grip peaks at a slip ratio of 0.12, well below the 0.35 at
// which ABS lets a wheel go, so braking stays near the peak. The driven rear
// tyres grip harder than the fronts (wider rubber): the traction control holds
// them just under their peak, and the fronts keep a stop from 100 km/h at 30 m
// or more. The rear keeps most of its grip when it spins, so a spinning wheel
// catches up again under traction control. Sideways grip peaks at about 8
// degrees of slip angle and falls to three quarters when sliding.
WheelFrictionCurve FrontForwardTyre() { return {0.12f, 1.15f, 0.5f, 1.05f, 1.0f}; }
WheelFrictionCurve RearForwardTyre() { return {0.12f, 1.65f, 0.5f, 1.6f, 1.0f}; }
WheelFrictionCurve SidewaysTyre() { return {0.14f, 1.1f, 0.45f, 0.85f, 1.0f}; }

GameObject& Child(Scene& scene, GameObject& parent, const std::string& name, const Vector3& local = Vector3(0.0f)) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.SetLayer(parent.layer());
    object.transform().SetLocalPosition(local);
    return object;
}

BoxCollider& Box(Scene& scene, GameObject& parent, const std::string& name, const Vector3& center,
                 const Vector3& size) {
    GameObject& object = Child(scene, parent, name, center);
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    PhysicsMaterial bodywork;
    bodywork.friction = 0.3f;  // scraping along a barrier slows, it does not grab
    box.SetMaterial(bodywork);
    return box;
}

bool HasSupercharger(const CarSpecs& specs) {
    return specs.EnginePreset != nullptr && specs.EnginePreset->Name() == "LargeV8";
}

}  // namespace

const CarSpecs* CarResources::Find(std::string_view path) const {
    if (path.substr(0, kPathPrefix.size()) != kPathPrefix) return nullptr;
    return catalogue_.FindCarSpecs(path.substr(kPathPrefix.size()));
}

bool CarResources::Has(std::string_view path) const { return Find(path) != nullptr; }

GameObject* CarResources::Instantiate(std::string_view path, Scene& scene, const Vector3& position,
                                      const Quaternion& rotation, GameObject* parent) const {
    const CarSpecs* specs = Find(path);
    if (specs == nullptr) {
        Log::Errorf("No car resource at '{}'", path);
        return nullptr;
    }
    return &Build(*specs, scene, position, rotation, parent);
}

CarChassis CarResources::ChassisFor(const CarSpecs& specs) {
    const CarBodyShape& b = specs.BodyShape;
    CarChassis c;
    c.wheelRadius = b.wheelRadius;
    c.wheelMass = 15.0f + 20.0f * b.wheelRadius;
    c.suspensionDistance = 0.2f;
    c.attachY = 0.5f * c.suspensionDistance;
    // About 1.6 Hz on the springs and a little over half of critical damping.
    const float cornerMass = 0.25f * static_cast<float>(specs.BaseWeight);
    c.spring = cornerMass * 100.0f;
    c.damper = 1.2f * std::sqrt(c.spring * cornerMass);
    c.frontAxleZ = 0.5f * b.wheelbase;
    c.rearAxleZ = -0.5f * b.wheelbase;
    c.halfTrack = b.WheelCenter(1).x;
    c.centerOfMass = Vector3(0.0f, -b.wheelRadius + kComHeightAboveGround, 0.02f * b.wheelbase);
    c.inertiaBox = Vector3(0.85f * b.width, 0.4f * b.height, 0.7f * b.length);
    // Faster cars carry more wing: enough to keep them planted at their top speed.
    c.downforce = 0.15f + 0.25f * std::clamp((static_cast<float>(specs.MaxSpeedLimit) - 200.0f) / 150.0f, 0.0f, 1.0f);
    return c;
}

GameObject& CarResources::Build(const CarSpecs& specs, Scene& scene, const Vector3& position,
                                const Quaternion& rotation, GameObject* parent) {
    const CarBodyShape& b = specs.BodyShape;
    const CarChassis c = ChassisFor(specs);

    GameObject& root = scene.CreateGameObject(specs.CarId, parent);
    root.SetActive(false);  // built whole, then woken: the controller finds everything at activation
    root.SetLayer(kCarLayer);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);

    // Body: visual holders for the renderer and the colliders that carry the mass.
    const float groundY = -c.wheelRadius;
    const float frontBumperZ = c.frontAxleZ + 0.5f * (b.length - b.wheelbase);
    const float bodyCenterZ = frontBumperZ - 0.5f * b.length;
    const float beltY = groundY + 0.6f * b.height;
    const float bodyBottomY = groundY + kGroundClearance;
    GameObject& body = Child(scene, root, "Body");
    Child(scene, body, "BodyShell", Vector3(0.0f, 0.5f * (bodyBottomY + beltY), bodyCenterZ));
    const float cabinZ = bodyCenterZ + b.cabinOffset;
    Child(scene, body, "Cabin", Vector3(0.0f, 0.5f * (beltY + groundY + b.height), cabinZ));

    GameObject& colliders = Child(scene, root, "Colliders");
    Box(scene, colliders, "BodyCollider", Vector3(0.0f, 0.5f * (bodyBottomY + beltY), bodyCenterZ),
        Vector3(b.width, beltY - bodyBottomY, b.length));
    Box(scene, colliders, "CabinCollider", Vector3(0.0f, 0.5f * (beltY + groundY + b.height), cabinZ),
        Vector3(b.width * b.roofTaper, groundY + b.height - beltY, b.cabinLength));

    GameObject& com = Child(scene, root, "COM", c.centerOfMass);

    auto& rigid = root.AddComponent<Rigidbody>();
    rigid.SetMass(static_cast<float>(specs.BaseWeight));
    rigid.SetSleepingAllowed(false);

    // Wheels: physics wheel and wheel component on "FL", "FR", "RL", "RR"; models and brakes in holders.
    GameObject& wheelModels = Child(scene, root, "WheelModels");
    GameObject& brakes = Child(scene, root, "Brakes");
    const std::array<const char*, 4> names = {"FL", "FR", "RL", "RR"};
    const std::array<Vector3, 4> anchors = {Vector3(-c.halfTrack, c.attachY, c.frontAxleZ),
                                            Vector3(c.halfTrack, c.attachY, c.frontAxleZ),
                                            Vector3(-c.halfTrack, c.attachY, c.rearAxleZ),
                                            Vector3(c.halfTrack, c.attachY, c.rearAxleZ)};
    std::array<CarWheel*, 4> wheels{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string name = names[i];
        GameObject& wheelObject = Child(scene, root, name, anchors[i]);
        WheelCollider& physics = wheelObject.AddComponent<WheelCollider>();
        physics.radius = c.wheelRadius;
        physics.mass = c.wheelMass;
        physics.suspensionDistance = c.suspensionDistance;
        physics.suspensionSpring = {c.spring, c.damper, 0.5f};
        physics.forwardFriction = i < 2 ? FrontForwardTyre() : RearForwardTyre();
        physics.sidewaysFriction = SidewaysTyre();
        CarWheel& wheel = wheelObject.AddComponent<CarWheel>();
        wheel.wheelCollider = &physics;
        wheel.isRightSide = (i % 2) == 1;

        GameObject& model = Child(scene, wheelModels, name + " Model", anchors[i] - Vector3(0.0f, c.attachY, 0.0f));
        Child(scene, model, "Rim");
        Child(scene, model, "Tyre");
        wheel.wheelModel = &model.transform();

        GameObject& brake = Child(scene, brakes, name + " Brake", anchors[i] - Vector3(0.0f, c.attachY, 0.0f));
        Child(scene, brake, "Caliper");
        Child(scene, brake, "Rotor");
        wheels[i] = &wheel;
    }

    // Corner and centre points for the path controller and the close-call checks. The
    // corners stand a little outside the body's sides: the self-driving corridors, drawn
    // from them, keep that much room to the cars they pass.
    const float rearBumperZ = frontBumperZ - b.length;
    const float halfWidth = 0.5f * b.width + kCornerPointClearance;
    Child(scene, root, "FLRay", Vector3(-halfWidth, 0.0f, frontBumperZ));
    Child(scene, root, "FRRay", Vector3(halfWidth, 0.0f, frontBumperZ));
    Child(scene, root, "RLRay", Vector3(-halfWidth, 0.0f, rearBumperZ));
    Child(scene, root, "RRRay", Vector3(halfWidth, 0.0f, rearBumperZ));
    Child(scene, root, "RaycastStartPosition", Vector3(0.0f, 0.0f, bodyCenterZ));

    GameObject& aero = Child(scene, root, "Aero", Vector3(0.0f, c.centerOfMass.y, 0.0f));
    aero.AddComponent<AeroSurface>().downforceCoefficient = c.downforce;

    GameObject& interior = Child(scene, root, "Interior");
    auto& switcher = root.AddComponent<InteriorSwitcher>();
    switcher.LowInterior = &Child(scene, interior, "LowInterior");
    switcher.HighInterior = &Child(scene, interior, "HighInterior");
    switcher.LowSteeringWheel = &Child(scene, interior, "LowSteeringWheel", Vector3(-0.37f, beltY, c.frontAxleZ - 1.1f));
    switcher.HighSteeringWheel = &Child(scene, interior, "HighSteeringWheel", Vector3(-0.37f, beltY + 0.08f, c.frontAxleZ - 1.1f));
    switcher.LowWindows = &Child(scene, interior, "LowWindows");
    switcher.HighWindows = &Child(scene, interior, "HighWindows");
    switcher.HighInterior->SetActive(false);
    switcher.HighSteeringWheel->SetActive(false);
    switcher.HighWindows->SetActive(false);

    GameObject& lightsHolder = Child(scene, root, "Lights");
    auto& lights = root.AddComponent<CarLights>();
    GameObject& frontLight = Child(scene, lightsHolder, "FrontLight", Vector3(0.0f, groundY + 0.65f, frontBumperZ));
    frontLight.transform().SetLocalRotation(math::Euler(4.0f, 0.0f, 0.0f));  // aimed a little down at the road
    Light& beam = frontLight.AddComponent<Light>();
    beam.type = LightType::Spot;
    beam.range = 60.0f;
    beam.spotAngle = 60.0f;
    beam.intensity = 3.0f;
    beam.SetEnabled(false);
    lights.FrontLight = &beam;

    GameObject& boostSound = Child(scene, root, HasSupercharger(specs) ? "SuperchargerSound" : "TurboSound");
    if (HasSupercharger(specs)) {
        boostSound.AddComponent<SuperChargerSound>();
    } else {
        boostSound.AddComponent<TurboChargerSound>();
    }

    GameObject& streaks = Child(scene, root, "SpeedParticles", Vector3(0.0f, 0.0f, frontBumperZ));
    ParticleSystem& streakEffect = streaks.AddComponent<ParticleSystem>();
    streakEffect.looping = true;
    streakEffect.burstCount = 0;
    streakEffect.emissionRate = 0.0f;  // the scene decides whether a car shows speed streaks
    streaks.AddComponent<ParticleSpeedController>();

    auto& controller = root.AddComponent<VDK_CarControllerV3>();
    controller.carSpecs = &specs;
    controller.minEngineRPM = static_cast<float>(specs.BaseIdleRPM);
    controller.FrontLeftWheelCollider = wheels[0];
    controller.FrontRightWheelCollider = wheels[1];
    controller.RearLeftWheelCollider = wheels[2];
    controller.RearRightWheelCollider = wheels[3];
    controller.collidersHolder = &colliders;
    controller.CarBody = &body;
    controller.WheelTransformsHolder = &wheelModels;
    controller.BrakesHolder = &brakes;
    controller.COM = &com.transform();
    controller.interiorSwitcher = &switcher;
    controller.lightsController = &lights;
    controller.carCollidersLayer = kCarLayer;
    controller.antiRollVertical = 1000.0f;  // lets the weight move to the rear wheels under power
    switcher.carController = &controller;
    lights.carController = &controller;

    auto& inertia = root.AddComponent<InertiaModifier>();
    inertia.chassisDimensions = c.inertiaBox;
    inertia.carController = &controller;

    auto& dataController = root.AddComponent<CarDataController>();
    dataController.carController = &controller;

    auto& tuning = root.AddComponent<CarTuningController>();
    tuning.carController = &controller;
    tuning.carTurboSounds = &boostSound;

    root.SetActive(true);
    // Base-stage drivetrain until a setup is loaded, so a bare car can still be driven.
    controller.engineTorque = static_cast<float>(specs.BaseEngineTorque);
    controller.maxEngineRPM = static_cast<float>(specs.BaseEngineRPM);
    controller.maxSpeed = static_cast<float>(specs.BaseSpeedLimit);
    controller.brakeTorque = static_cast<float>(specs.BaseBrakeTorque);
    controller.brakeFR = 0.65f;
    controller.gearShiftingDelay = static_cast<float>(specs.BaseGearShiftingDelay) / 100.0f;
    controller.GenerateGearRatios();
    return root;
}

}  // namespace sr
