#include "scenes/CarObjectBuilder.h"

#include <string>

#include "car/CarSpecs.h"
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
#include "vehicle/CarEffects.h"
#include "vehicle/CarLights.h"
#include "vehicle/InertiaModifier.h"
#include "vehicle/InteriorSwitcher.h"
#include "vehicle/ParticleSpeedController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {

constexpr int kCarLayer = PhysicsLayers::kCars;
constexpr float kGroundClearance = 0.13f;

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

/// A tyre curve for the car's own rubber: its grip (percent of the modern tyre above) scales
/// the peak and the sliding grip alike, so the curve keeps its shape.
WheelFrictionCurve WithGrip(WheelFrictionCurve curve, int gripPercent) {
    const float grip = static_cast<float>(gripPercent) / 100.0f;
    curve.extremumValue *= grip;
    curve.asymptoteValue *= grip;
    return curve;
}

GameObject& Child(Scene& scene, GameObject& parent, const std::string& name,
                  const Vector3& local = Vector3(0.0f)) {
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

CarObjectBuilder::CarObjectBuilder(const CarSpecs& specs, Scene& scene)
    : specs_(specs),
      shape_(specs.BodyShape),
      scene_(scene),
      chassis_(CarResources::ChassisFor(specs)),
      levels_(LevelsFor(specs.BodyShape, chassis_)) {}

CarObjectBuilder::BodyLevels CarObjectBuilder::LevelsFor(const CarBodyShape& b, const CarChassis& c) {
    BodyLevels l;
    l.groundY = -c.wheelRadius;
    l.frontBumperZ = c.frontAxleZ + 0.5f * (b.length - b.wheelbase);
    l.bodyCenterZ = l.frontBumperZ - 0.5f * b.length;
    l.beltY = l.groundY + 0.6f * b.height;
    l.bodyBottomY = l.groundY + kGroundClearance;
    l.cabinZ = l.bodyCenterZ + b.cabinOffset;
    l.rearBumperZ = l.frontBumperZ - b.length;
    return l;
}

GameObject& CarObjectBuilder::Build(const Vector3& position, const Quaternion& rotation, GameObject* parent) {
    GameObject& root = scene_.CreateGameObject(specs_.CarId, parent);
    root.SetActive(false);  // built whole, then woken: the controller finds everything at activation
    root.SetLayer(kCarLayer);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    root_ = &root;

    BuildBody();
    BuildWheels();
    BuildCornerPoints();
    BuildAero();
    BuildInterior();
    BuildLights();
    BuildBoostSound();
    BuildSpeedParticles();
    AddControllers();

    root.SetActive(true);
    LoadBaseStage();
    return root;
}

// Body: visual holders for the renderer and the colliders that carry the mass.
void CarObjectBuilder::BuildBody() {
    const CarBodyShape& b = shape_;
    const BodyLevels& l = levels_;
    GameObject& body = Child(scene_, *root_, "Body");
    Child(scene_, body, "BodyShell", Vector3(0.0f, 0.5f * (l.bodyBottomY + l.beltY), l.bodyCenterZ));
    Child(scene_, body, "Cabin", Vector3(0.0f, 0.5f * (l.beltY + l.groundY + b.height), l.cabinZ));
    body_ = &body;

    GameObject& colliders = Child(scene_, *root_, "Colliders");
    Box(scene_, colliders, "BodyCollider", Vector3(0.0f, 0.5f * (l.bodyBottomY + l.beltY), l.bodyCenterZ),
        Vector3(b.width, l.beltY - l.bodyBottomY, b.length));
    Box(scene_, colliders, "CabinCollider", Vector3(0.0f, 0.5f * (l.beltY + l.groundY + b.height), l.cabinZ),
        Vector3(b.width * b.roofTaper, l.groundY + b.height - l.beltY, b.cabinLength));
    colliders_ = &colliders;

    com_ = &Child(scene_, *root_, "COM", chassis_.centerOfMass);

    auto& rigid = root_->AddComponent<Rigidbody>();
    rigid.SetMass(static_cast<float>(specs_.BaseWeight));
    rigid.SetSleepingAllowed(false);
}

// Wheels: physics wheel and wheel component on "FL", "FR", "RL", "RR"; models in a holder, and the
// brakes' holder, filled with discs and calipers when the car is drawn.
void CarObjectBuilder::BuildWheels() {
    const CarChassis& c = chassis_;
    GameObject& wheelModels = Child(scene_, *root_, "WheelModels");
    GameObject& brakes = Child(scene_, *root_, "Brakes");
    const std::array<const char*, 4> names = {"FL", "FR", "RL", "RR"};
    const std::array<Vector3, 4> anchors = {
        Vector3(-c.halfTrack, c.attachY, c.frontAxleZ), Vector3(c.halfTrack, c.attachY, c.frontAxleZ),
        Vector3(-c.halfTrack, c.attachY, c.rearAxleZ), Vector3(c.halfTrack, c.attachY, c.rearAxleZ)};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string name = names[i];
        GameObject& wheelObject = Child(scene_, *root_, name, anchors[i]);
        WheelCollider& physics = wheelObject.AddComponent<WheelCollider>();
        physics.radius = c.wheelRadius;
        physics.mass = c.wheelMass;
        physics.suspensionDistance = c.suspensionDistance;
        physics.suspensionSpring = {c.spring, c.damper, 0.5f};
        physics.forwardFriction = WithGrip(i < 2 ? FrontForwardTyre() : RearForwardTyre(), specs_.TyreGrip);
        physics.sidewaysFriction = WithGrip(SidewaysTyre(), specs_.TyreGrip);
        CarWheel& wheel = wheelObject.AddComponent<CarWheel>();
        wheel.wheelCollider = &physics;
        wheel.isRightSide = (i % 2) == 1;

        GameObject& model =
            Child(scene_, wheelModels, name + " Model", anchors[i] - Vector3(0.0f, c.attachY, 0.0f));
        // The rim and tyre go on "Wheel": a rim's face is on its +X side, so the left wheels turn round.
        GameObject& visual = Child(scene_, model, "Wheel");
        if (i % 2 == 0) visual.transform().SetLocalRotation(math::Euler(0.0f, 180.0f, 0.0f));
        wheel.wheelModel = &model.transform();
        wheels_[i] = &wheel;
    }
    wheelModels_ = &wheelModels;
    brakes_ = &brakes;
}

// Corner and centre points for the path controller and the close-call checks. The
// corners stand a little outside the body's sides: the self-driving corridors, drawn
// from them, keep that much room to the cars they pass.
void CarObjectBuilder::BuildCornerPoints() {
    const BodyLevels& l = levels_;
    const float halfWidth = 0.5f * shape_.width + CarObjectResources::kCornerPointClearance;
    Child(scene_, *root_, "FLRay", Vector3(-halfWidth, 0.0f, l.frontBumperZ));
    Child(scene_, *root_, "FRRay", Vector3(halfWidth, 0.0f, l.frontBumperZ));
    Child(scene_, *root_, "RLRay", Vector3(-halfWidth, 0.0f, l.rearBumperZ));
    Child(scene_, *root_, "RRRay", Vector3(halfWidth, 0.0f, l.rearBumperZ));
    Child(scene_, *root_, "RaycastStartPosition", Vector3(0.0f, 0.0f, l.bodyCenterZ));
}

void CarObjectBuilder::BuildAero() {
    GameObject& aero = Child(scene_, *root_, "Aero", Vector3(0.0f, chassis_.centerOfMass.y, 0.0f));
    aero.AddComponent<AeroSurface>().downforceCoefficient = chassis_.downforce;
}

void CarObjectBuilder::BuildInterior() {
    const float beltY = levels_.beltY;
    const float frontAxleZ = chassis_.frontAxleZ;
    GameObject& interior = Child(scene_, *root_, "Interior");
    auto& switcher = root_->AddComponent<InteriorSwitcher>();
    switcher.LowInterior = &Child(scene_, interior, "LowInterior");
    switcher.HighInterior = &Child(scene_, interior, "HighInterior");
    switcher.LowSteeringWheel =
        &Child(scene_, interior, "LowSteeringWheel", Vector3(-0.37f, beltY, frontAxleZ - 1.1f));
    switcher.HighSteeringWheel =
        &Child(scene_, interior, "HighSteeringWheel", Vector3(-0.37f, beltY + 0.08f, frontAxleZ - 1.1f));
    switcher.LowWindows = &Child(scene_, interior, "LowWindows");
    switcher.HighWindows = &Child(scene_, interior, "HighWindows");
    switcher.HighInterior->SetActive(false);
    switcher.HighSteeringWheel->SetActive(false);
    switcher.HighWindows->SetActive(false);
    switcher_ = &switcher;
}

void CarObjectBuilder::BuildLights() {
    GameObject& lightsHolder = Child(scene_, *root_, "Lights");
    auto& lights = root_->AddComponent<CarLights>();
    GameObject& frontLight = Child(scene_, lightsHolder, "FrontLight",
                                   Vector3(0.0f, levels_.groundY + 0.65f, levels_.frontBumperZ));
    frontLight.transform().SetLocalRotation(
        math::Euler(4.0f, 0.0f, 0.0f));  // aimed a little down at the road
    Light& beam = frontLight.AddComponent<Light>();
    beam.type = LightType::Spot;
    beam.range = 60.0f;
    beam.spotAngle = 60.0f;
    beam.intensity = 3.0f;
    beam.SetEnabled(false);
    lights.FrontLight = &beam;
    lights_ = &lights;
}

void CarObjectBuilder::BuildBoostSound() {
    GameObject& boostSound =
        Child(scene_, *root_, HasSupercharger(specs_) ? "SuperchargerSound" : "TurboSound");
    if (HasSupercharger(specs_)) {
        boostSound.AddComponent<SuperChargerSound>();
    } else {
        boostSound.AddComponent<TurboChargerSound>();
    }
    boostSound_ = &boostSound;
}

void CarObjectBuilder::BuildSpeedParticles() {
    GameObject& streaks = Child(scene_, *root_, "SpeedParticles", Vector3(0.0f, 0.0f, levels_.frontBumperZ));
    ParticleSystem& streakEffect = streaks.AddComponent<ParticleSystem>();
    streakEffect.looping = true;
    streakEffect.burstCount = 0;
    streakEffect.emissionRate = 0.0f;  // the scene decides whether a car shows speed streaks
    streaks.AddComponent<ParticleSpeedController>();
}

// The car's own components, wired to the parts made before them.
void CarObjectBuilder::AddControllers() {
    GameObject& root = *root_;
    auto& controller = root.AddComponent<VDK_CarControllerV3>();
    controller.carSpecs = &specs_;
    controller.minEngineRPM = static_cast<float>(specs_.BaseIdleRPM);
    controller.FrontLeftWheelCollider = wheels_[0];
    controller.FrontRightWheelCollider = wheels_[1];
    controller.RearLeftWheelCollider = wheels_[2];
    controller.RearRightWheelCollider = wheels_[3];
    controller.collidersHolder = colliders_;
    controller.CarBody = body_;
    controller.WheelTransformsHolder = wheelModels_;
    controller.BrakesHolder = brakes_;
    controller.COM = &com_->transform();
    controller.carCollidersLayer = kCarLayer;
    controller.antiRollVertical = 1000.0f;  // lets the weight move to the rear wheels under power
    switcher_->carController = &controller;
    lights_->carController = &controller;
    controller_ = &controller;

    auto& inertia = root.AddComponent<InertiaModifier>();
    inertia.chassisDimensions = chassis_.inertiaBox;
    inertia.carController = &controller;

    auto& dataController = root.AddComponent<CarDataController>();
    dataController.carController = &controller;

    auto& tuning = root.AddComponent<CarTuningController>();
    tuning.carController = &controller;
    tuning.carTurboSounds = boostSound_;

    auto& effects = root.AddComponent<CarEffects>();
    effects.interiorSwitcher = switcher_;
    effects.lightsController = lights_;
    controller.effects = &effects;
}

// Base-stage drivetrain until a setup is loaded, so a bare car can still be driven.
void CarObjectBuilder::LoadBaseStage() {
    VDK_CarControllerV3& controller = *controller_;
    controller.engineTorque = static_cast<float>(specs_.BaseEngineTorque);
    controller.maxEngineRPM = static_cast<float>(specs_.BaseEngineRPM);
    controller.maxSpeed = static_cast<float>(specs_.BaseSpeedLimit);
    controller.brakeTorque = static_cast<float>(specs_.BaseBrakeTorque);
    controller.brakeFR = 0.65f;
    controller.gearShiftingDelay = static_cast<float>(specs_.BaseGearShiftingDelay) / 100.0f;
    controller.GenerateGearRatios();
}

}  // namespace sr
