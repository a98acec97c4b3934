/*
 * Runs a car by keeping its state in one object and calling the drivetrain, steering and stability
 * functions on it in a fixed order. Awake finds the body, wheels and effects. Each frame Update
 * refreshes the driving inputs and runs the gearbox and clutch; each physics step FixedUpdate
 * works from those values and finally has the wheels apply their requests. Gear changes, engine
 * start and placing are routines spread over time, and flags such as changingGear and
 * engineStarting tell the other methods that one is under way.
 */
#include "vehicle/VDK_CarControllerV3.h"

#include <algorithm>
#include <cmath>

#include "car/CarSpecs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/RaceCamera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/CarDrivetrain.h"
#include "vehicle/CarEffects.h"
#include "vehicle/CarStability.h"
#include "vehicle/CarSteering.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/InputListener.h"

namespace sr {

namespace {
// One shared constant object, built on first use, so that Handling() can return a reference that
// outlives the call.
const HandlingModeSettings& DefaultHandling() {
    static const HandlingModeSettings defaults;
    return defaults;
}
}  // namespace

// ---------------------------------------------------------------- properties

const HandlingModeSettings& VDK_CarControllerV3::Handling() const {
    return handlingModeSettings != nullptr ? *handlingModeSettings : DefaultHandling();
}

// A self-driven car shifts automatically whatever the player's gearbox setting is.
bool VDK_CarControllerV3::automaticGear() const {
    return VehicleSettings::Instance().useAutomaticGear || SelfDrive;
}

// Collects the pedal state in a copy, so the effective throttle and brake are both computed from
// the same set of values.
CarDrivetrain::PedalState VDK_CarControllerV3::Pedals() const {
    CarDrivetrain::PedalState p;
    p.gasInput = gasInput;
    p.brakeInput = brakeInput;
    p.fuelInput = fuelInput;
    p.direction = direction;
    p.automaticGear = automaticGear();
    p.semiAutomaticGear = semiAutomaticGear;
    p.changingGear = changingGear;
    p.cutGas = cutGas;
    return p;
}

float VDK_CarControllerV3::_gasInput() const { return CarDrivetrain::EffectiveThrottle(Pedals()); }

float VDK_CarControllerV3::_brakeInput() const { return CarDrivetrain::EffectiveBrake(Pedals()); }

// The flag is stored even without a body. Lifting the limit returns to the global maximum and not
// to whatever value was set before.
void VDK_CarControllerV3::SetLimitCarJumping(bool value) {
    limitCarJumping_ = value;
    if (rigid != nullptr) {
        rigid->SetMaxAngularVelocity(value ? CarStability::kJumpLimitAngularVelocity
                                           : VehicleSettings::Instance().maxAngularVelocity);
    }
}

float VDK_CarControllerV3::LinearCutoff(float inputValue, float cutoffStart, float cutoffEnd, float multStart,
                                        float multEnd) {
    return CarDrivetrain::LinearCutoff(inputValue, cutoffStart, cutoffEnd, multStart, multEnd);
}

// The rear left wheel stands for all of them; the radius is 0 when it is missing.
float VDK_CarControllerV3::WheelRadius() const {
    return RearLeftWheelCollider != nullptr ? RearLeftWheelCollider->radius() : 0.0f;
}

float VDK_CarControllerV3::ForwardVelocity() const {
    if (rigid == nullptr) return 0.0f;
    // The projection on the car's forward axis is negative when it rolls backwards, and sideways
    // sliding adds nothing.
    return glm::dot(rigid->velocity(), transform().forward());
}

DashboardReading VDK_CarControllerV3::ReadDashboard() const {
    // The values are matched by position, so this order has to follow DashboardReading.
    return {engineRPM, speed, direction, currentGear, changingGear, canControl_};
}

// ---------------------------------------------------------------- activation

CarWheel* VDK_CarControllerV3::FindWheel(const char* name) const {
    // Matches the object's exact name and returns the first hit, or null. It searches
    // allWheelColliders, which must be filled before.
    for (CarWheel* wheel : allWheelColliders) {
        if (wheel->gameObject().name() == name) return wheel;
    }
    return nullptr;
}

void VDK_CarControllerV3::Awake() {
    VehicleSettings& settings = VehicleSettings::Instance();
    // A handling mode active in the settings replaces the car's own; otherwise the car keeps what
    // it has.
    if (settings.activeHandlingModeSettings != nullptr) handlingModeSettings = settings.activeHandlingModeSettings;
    // This sets the step on the engine's clock, so it reaches beyond this car.
    if (settings.overrideFixedTimeStep) engine().time().SetFixedDeltaTime(settings.fixedTimeStep);

    rigid = GetComponent<Rigidbody>();
    if (rigid != nullptr) {
        rigid->SetMaxAngularVelocity(settings.maxAngularVelocity);
        rigid->SetDrag(0.0f);
        rigid->SetAngularDrag(1.0f);
    }
    allWheelColliders = gameObject().GetComponentsInChildren<CarWheel>(true);
    // Wheels assigned beforehand are kept. The others depend on these object names, and a renamed
    // wheel object leaves its pointer null.
    if (FrontLeftWheelCollider == nullptr) FrontLeftWheelCollider = FindWheel("FL");
    if (FrontRightWheelCollider == nullptr) FrontRightWheelCollider = FindWheel("FR");
    if (RearLeftWheelCollider == nullptr) RearLeftWheelCollider = FindWheel("RL");
    if (RearRightWheelCollider == nullptr) RearRightWheelCollider = FindWheel("RR");
    for (CarWheel* wheel : allWheelColliders) {
        if (wheel->wheelCollider == nullptr) wheel->wheelCollider = wheel->GetComponent<WheelCollider>();
        if (wheel->wheelCollider != nullptr) {
            wheel->BindPhysicsWheel(*wheel->wheelCollider);
            wheel->wheelCollider->ConfigureVehicleSubsteps(1000.0f, 1, 1);
        }
        wheel->AlignWheelModel();
    }
    // Read after the handling mode has been chosen above, so it is the angle of the mode in force.
    orgSteerAngle = Handling().SteerAngle;
    avgForwardSlip.fill(0.0f);
    avgSidewaysSlip.fill(0.0f);
    avgWheelSpeed.fill(0.0f);
    slipSums = {0.0, 0.0, 0.0};
    // The same unscaled clock is used when a gear change ends, so time scaling does not affect the
    // stamps.
    timeOfPrevShift = engine().time().unscaledTime();

    // Lifecycle and effects set-up.
    if (CarBody != nullptr) {
        // Walks the body's tree with an explicit stack and lists the body and all its descendants
        // for SetVisualsLayer. Objects attached later are not in the list.
        CarBodyObjects.clear();
        std::vector<Transform*> pending{&CarBody->transform()};
        while (!pending.empty()) {
            Transform* t = pending.back();
            pending.pop_back();
            CarBodyObjects.push_back(t);
            for (Transform* child : t->children()) pending.push_back(child);
        }
    }
    if (effects == nullptr) effects = GetComponent<CarEffects>();
    if (effects != nullptr) effects->SetUp();
    carCamera = scene().FindObjectOfType<RaceCamera>();
    activated_ = true;
    // Comes last because starting the engine plays a sound through the effects set up above. The
    // engine starts only if the car can be controlled.
    if (settings.runEngineAtAwake) KillOrStartEngine();
}

void VDK_CarControllerV3::OnEnable() {
    // A gear change that was cut short would leave this flag set, and both gear commands refuse to
    // act while it is.
    changingGear = false;
    InputListener* listener = InputListener::Instance();
    if (listener == nullptr) {
        Log::Warning("No active input listeners found");
        return;
    }
    // The callbacks capture this car's pointer, so the subscription handles are kept for OnDisable
    // to remove them.
    gearUpSubscription_ = listener->OnGearUpCallback.Subscribe([this] { GearUp(); });
    gearDownSubscription_ = listener->OnGearDownCallback.Subscribe([this] { GearDown(); });
    subscribed_ = true;
}

void VDK_CarControllerV3::OnDisable() {
    // Nothing was subscribed if OnEnable found no listener. The listener is looked up again below
    // because it may be gone by now.
    if (!subscribed_) return;
    subscribed_ = false;
    if (InputListener* listener = InputListener::Instance()) {
        listener->OnGearUpCallback.Unsubscribe(gearUpSubscription_);
        listener->OnGearDownCallback.Unsubscribe(gearDownSubscription_);
    }
}

// ---------------------------------------------------------------- gears

void VDK_CarControllerV3::GenerateGearRatios() {
    totalGears = carSpecs != nullptr ? carSpecs->GearCount : totalGears;
    // Gives 1 at 8000 rpm and about 1.15 at 4000 rpm (2 to the power 0.2). A successful table
    // replaces it further down.
    if (maxEngineRPM > 0.0f) gearRatioQ = std::pow(8000.0f / maxEngineRPM, 0.2f);
    if (totalGears <= 0) {
        Log::Error("You are trying to set your vehicle gear to 0 or below! Why you trying to do this???");
        totalGears = 1;
        return;
    }
    // The table is built in a local, so a failed generation leaves the present ratios and speeds
    // in place.
    CarDrivetrain::GearTable table;
    if (!CarDrivetrain::GenerateGearTable(totalGears, maxEngineRPM, maxSpeed, WheelRadius(), table)) {
        Log::Errorf("Gear ratios need a rev limit, a top speed and a wheel radius above 0 ({} rpm, {} km/h, {} m)",
                    maxEngineRPM, maxSpeed, WheelRadius());
        return;
    }
    gearRatioQ = table.gearRatioQ;
    gearRatios = std::move(table.gearRatios);
    gearSpeeds = std::move(table.gearSpeeds);
    reverseSpeed = table.reverseSpeed;
    // Gears count from 0, so a table with fewer gears could leave the current one past its end:
    // gear 5 with a new total of 5 becomes 4.
    currentGear = std::min(currentGear, totalGears - 1);
}

void VDK_CarControllerV3::ChangeGear(int gear) { StartRoutine(ChangeGearRoutine(gear), "ChangeGear"); }

// Gears count from 0 and -1 asks for reverse, which is stored as gear 0 with direction -1. The old
// gear and direction stay in force during the delay, while changingGear blocks further shift
// commands. Forward requests are clamped: with 6 gears, a request for 7 ends in gear 5.
Routine VDK_CarControllerV3::ChangeGearRoutine(int gear) {
    changingGear = true;
    co_await WaitSeconds(gearShiftingDelay);
    if (gear == -1) {
        currentGear = 0;
        direction = -1;
    } else {
        currentGear = std::clamp(gear, 0, std::max(totalGears - 1, 0));
        direction = 1;
    }
    timeOfPrevShift = engine().time().unscaledTime();
    changingGear = false;
}

void VDK_CarControllerV3::GearUp() {
    if (SelfDrive || !canControl_ || changingGear || currentGear >= totalGears - 1) return;
    // Reverse is stored as gear 0, so leaving it means entering gear 0 again with the direction
    // flipped. Adding 1 here would skip the first gear.
    if (direction == -1) {
        direction = 1;
        ChangeGear(currentGear);
    } else {
        ChangeGear(currentGear + 1);
    }
}

void VDK_CarControllerV3::GearDown() {
    if (SelfDrive || !canControl_ || changingGear || currentGear < 0) return;
    // From gear 0 this asks for -1, which the routine takes as reverse.
    ChangeGear(currentGear - 1);
}

// ---------------------------------------------------------------- engine start

void VDK_CarControllerV3::KillOrStartEngine() {
    // A running engine can be stopped without control of the car, but starting it needs control.
    // Calls during a start are ignored by both branches.
    if (engineRunning && !engineStarting) {
        engineRunning = false;
        fuelInput = 0.0f;
    } else if (canControl_ && !engineStarting) {
        StartRoutine(StartEngineRoutine(), "StartEngine");
    }
}

// The sound plays at once, the engine runs with fuel after 1 second, and engineStarting is cleared
// after 2. In that last second the engine already runs but KillOrStartEngine still ignores calls,
// so a quick second press does not stop it.
Routine VDK_CarControllerV3::StartEngineRoutine() {
    engineRunning = false;
    engineStarting = true;
    if (effects != nullptr) effects->PlayEngineStartSound();
    co_await WaitSeconds(1.0f);
    engineRunning = true;
    fuelInput = 1.0f;
    co_await WaitSeconds(1.0f);
    engineStarting = false;
}

// ---------------------------------------------------------------- frame work

void VDK_CarControllerV3::Update() {
    const float dt = engine().time().deltaTime();
    if (canControl_) {
        // Inputs come first so that the gearbox and clutch work with this frame's pedals.
        ReadInputs(dt);
        // Must follow ReadInputs, which overwrites handbrakeInput with the listener's value.
        if (IsStartingLineHandbrakeOn) handbrakeInput = 1.0f;
        CarDrivetrain::RunGearbox(*this);
        CarDrivetrain::RunClutch(*this, dt);
        CarStability::RunUpsideDownRecovery(*this, dt);
    } else {
        // Without control the pedals are released and the handbrake holds the car; steerInput
        // keeps its last value.
        gasInput = 0.0f;
        brakeInput = 0.0f;
        handbrakeInput = 1.0f;
    }
}

void VDK_CarControllerV3::ReadInputs(float dt) {
    const HandlingModeSettings& h = Handling();
    // With self-drive the listener stays null, so the player's pedals are not read and the pedal
    // fields keep what was set elsewhere. Only the steering is worked out here for such a car.
    InputListener* listener = SelfDrive ? nullptr : InputListener::Instance();
    // With neither self-drive nor a listener, the target is the current value, so no new steering
    // is asked for.
    float target = steerInput;
    if (SelfDrive) {
        target = CarSteering::BotTarget(AiTargetSteerAngle, steerAngle);
    } else if (listener != nullptr) {
        target = listener->SteerUserInput;
    }
    // The target is approached over time by the handling mode's rates instead of being taken over
    // at once.
    steerInput = CarSteering::SmoothInput(steerInput, target, h.movementRate, h.autoCenterRate, dt);
    if (listener != nullptr) {
        gasInput = listener->ThrottleUserInput;
        brakeInput = listener->BrakeUserInput;
        handbrakeInput = listener->HandbrakeUserInput;
    }
}

// ---------------------------------------------------------------- physics step

void VDK_CarControllerV3::FixedUpdate() {
    const float dt = engine().time().fixedDeltaTime();
    if (rigid != nullptr) {
        // Measuring and jump limiting go on without control of the car, as does the wheel step at
        // the end.
        CarStability::MeasureGForce(*this, dt);
        CarStability::LimitJumping(*this);
        if (canControl_) {
            // Forces do not move a kinematic body, so the helpers below are skipped for one.
            const bool kinematic = rigid->isKinematic();
            const HandlingModeSettings& h = Handling();
            CarSteering::UpdateSteeringGeometry(*this, dt);
            CarDrivetrain::RunEngine(*this, dt);
            CarDrivetrain::RunBraking(*this);
            // Placed after the engine and braking steps, so a changed cutGas reaches Pedals() only
            // for what runs later.
            RevLimiter();
            CarStability::ApplyAntiRollBars(*this);
            CarSteering::SteerFrontWheels(*this, dt);
            if (h.SteeringHelper && !kinematic) CarSteering::RunSteerHelper(*this, dt);
            if (h.TractionHelper && !kinematic) CarStability::RunTractionHelper(*this);
            // Like the other helpers, the airborne limits leave a car without helper forces alone.
            if (!kinematic && HelperForcesEnabled) CarStability::RunAirborneHelper(*this);
        }
        // Has to follow the steps that leave torque on the wheels. It is outside the control
        // check, so wheels are still served when the car is not under control.
        ApplyWheelRequests();
    }
    // Runs even without a body, and after the wheel requests, so a subscriber sees the finished
    // step.
    if (OnAfterFixedUpdate) OnAfterFixedUpdate();
}

// Only records the request on the wheel; it waits there until ApplyWheelRequests calls ApplyDrive
// at the end of the step. The torque is first passed through the clutch, so callers give the
// unclutched value.
void VDK_CarControllerV3::ApplyMotorTorque(CarWheel& wc, float torque, float tcsMult) {
    wc.TCSMult = tcsMult;
    wc.motorTorque = CarDrivetrain::ClutchedMotorTorque(torque, clutchInput);
    wc.direction = static_cast<float>(direction);
}

void VDK_CarControllerV3::ApplyBrakeTorque(CarWheel& wc, float brake) {
    const HandlingModeSettings& h = Handling();
    // The slip is this wheel's own, so anti-lock braking is decided for one wheel at a time.
    wc.SetBrakeTorque(
        CarDrivetrain::AbsBrakeTorque(brake, wc.wheelForwardSlip(), h.ABS, h.ABSThreshold, handbrakeInput, ABSAct));
}

void VDK_CarControllerV3::RevLimiter() {
    // The previous cut state goes in too, so the outcome can depend on whether the throttle is
    // already cut.
    cutGas = CarDrivetrain::RevCut(cutGas, useRevLimiter, engineRPM, maxEngineRPM);
}

void VDK_CarControllerV3::ApplyWheelRequests() {
    for (CarWheel* wheel : allWheelColliders) wheel->ApplyDrive();
}

// ---------------------------------------------------------------- placing and layers

void VDK_CarControllerV3::StartCarPlacing() { StartRoutine(PlacingRoutine(), "CarPlacing"); }

Routine VDK_CarControllerV3::PlacingRoutine() {
    // The body is released only after the wait, so it stays as it was for the rest of the calling
    // frame.
    co_await WaitPhysicsStep();
    if (rigid != nullptr) {
        rigid->SetUseGravity(true);
        // The body is made dynamic before it gets its velocity, because a kinematic one is not
        // moved by velocity. It then starts along the car's forward axis without any spin.
        rigid->SetIsKinematic(false);
        rigid->SetVelocity(transform().forward() * SpawnVelocity);
        rigid->SetAngularVelocity(Vector3(0.0f));
    }
    // Lifts the jump limit and turns the helper forces on, which also lets the airborne helper run
    // again in FixedUpdate.
    SetLimitCarJumping(false);
    HelperForcesEnabled = true;
}

void VDK_CarControllerV3::SetCollidersLayer(int layerIndex) {
    // Stored before the holder is checked, so that SetCollidersObject can give the same layer to a
    // holder that arrives later.
    carCollidersLayer = layerIndex;
    for (CarWheel* wheel : {FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider,
                            RearRightWheelCollider}) {
        if (wheel != nullptr) wheel->gameObject().SetLayer(layerIndex);
    }
    if (collidersHolder == nullptr) return;
    collidersHolder->SetLayer(layerIndex);
    // Only direct children are reached; deeper objects keep their layer.
    for (Transform* child : collidersHolder->transform().children()) child->gameObject().SetLayer(layerIndex);
}

void VDK_CarControllerV3::SetCollidersObject(GameObject& colliders) {
    collidersHolder = &colliders;
    colliders.SetLayer(carCollidersLayer);
    for (Transform* child : colliders.transform().children()) child->gameObject().SetLayer(carCollidersLayer);
}

void VDK_CarControllerV3::SetVisualsLayer(int layerIndex) {
    if (!enableCarTransparent) return;
    for (Transform* t : CarBodyObjects) t->gameObject().SetLayer(layerIndex);
    if (WheelTransformsHolder != nullptr) {
        for (Transform* holder : WheelTransformsHolder->transform().children()) {
            // The first two children of each wheel holder change layer, and further ones keep
            // theirs. The brakes below change only their first child.
            for (int i = 0; i < 2 && i < holder->childCount(); ++i) holder->GetChild(i)->gameObject().SetLayer(layerIndex);
        }
    }
    if (BrakesHolder != nullptr) {
        for (Transform* brake : BrakesHolder->transform().children()) {
            if (brake->childCount() > 0) brake->GetChild(0)->gameObject().SetLayer(layerIndex);
        }
    }
}

void VDK_CarControllerV3::ActivateLights(bool isActive, float lightIntensity) {
    if (effects != nullptr) effects->ActivateLights(isActive, lightIntensity);
}

void VDK_CarControllerV3::SwitchInterior(bool isHigh) {
    if (effects != nullptr) effects->SwitchInterior(isHigh);
}

// A car without effects counts as having the low interior.
bool VDK_CarControllerV3::IsLowInterior() const { return effects == nullptr || effects->IsLowInterior(); }

float VDK_CarControllerV3::GetCenterToWheelsDistance() const {
    float distance = 0.0f;
    for (CarWheel* wheel : {FrontLeftWheelCollider, RearLeftWheelCollider}) {
        if (wheel == nullptr || wheel->wheelCollider == nullptr) continue;
        const float localHeight = transform().InverseTransformPoint(wheel->transform().position()).y;
        // Height of the car's origin above the lowest reach of a wheel with its suspension
        // extended. A radius of 0.35, a local height of -0.1 and a travel of 0.2 give 0.35 + 0.1 +
        // 0.2 = 0.65. The larger of the left wheels counts, and the result is never below 0.
        distance = std::max(distance, wheel->radius() - localHeight + wheel->wheelCollider->suspensionDistance);
    }
    return distance;
}

void VDK_CarControllerV3::InitializeCameraRotationCenter(float lerpFrontRear) {
    // An existing child of that name is reused before a new one is created, so repeated calls just
    // move the same object.
    if (CameraRotationCenter == nullptr) {
        Transform* existing = transform().Find("CameraRotationCenter");
        CameraRotationCenter =
            existing != nullptr ? existing : &scene().CreateGameObject("CameraRotationCenter", &gameObject()).transform();
    }
    auto local = [this](CarWheel* wheel) {
        // A missing wheel counts as the car's origin, which pulls its axle's midpoint towards the
        // origin.
        if (wheel == nullptr) return Vector3(0.0f);
        const Transform& model = wheel->wheelModel != nullptr ? *wheel->wheelModel : wheel->transform();
        return transform().InverseTransformPoint(model.position());
    };
    const Vector3 front = 0.5f * (local(FrontLeftWheelCollider) + local(FrontRightWheelCollider));
    const Vector3 rear = 0.5f * (local(RearLeftWheelCollider) + local(RearRightWheelCollider));
    // Identity rotation, with w as the first argument.
    CameraRotationCenter->SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // 0 is the front axle's midpoint and 1 the rear one's. With the front at z 1.4 and the rear at
    // z -1.2, a value of 0.25 gives 1.4 - 2.6 * 0.25 = 0.75.
    CameraRotationCenter->SetLocalPosition(front + (rear - front) * math::Clamp01(lerpFrontRear));
}

// ---------------------------------------------------------------- collisions

void VDK_CarControllerV3::OnCollisionEnter(const Collision& collision) {
    if (collision.contacts.empty()) return;
    // The limit is compared with the relative speed of the two bodies, not with an impulse. Weaker
    // hits reach neither the callback nor the effects and camera.
    if (math::Magnitude(collision.relativeVelocity) < minimumCollisionForce) return;
    if (onCollisionEnter) onCollisionEnter(collision);
    if (effects != nullptr) effects->OnCarCollision(collision);
    // The camera is the one found in Awake, and it reacts only while it follows this car.
    if (carCamera != nullptr && carCamera->followedCar() == &gameObject()) carCamera->OnFollowedCarCollision(collision);
}

void VDK_CarControllerV3::OnCollisionExit(const Collision& collision) {
    // Exits are not filtered by strength, so a subscriber may get one for a contact whose start
    // was held back.
    if (onCollisionExit) onCollisionExit(collision);
}

void VDK_CarControllerV3::OnTriggerEnter(Collider& other) {
    if (onTriggerEnter) onTriggerEnter(other);
    // The body, wheel and brake visuals go to layer 14 on entering a trigger on layer 8, and to
    // layer 8 on leaving it. SetVisualsLayer ignores both calls unless enableCarTransparent is
    // set.
    if (other.gameObject().layer() == 8) SetVisualsLayer(14);
}

void VDK_CarControllerV3::OnTriggerExit(Collider& other) {
    if (onTriggerExit) onTriggerExit(other);
    if (other.gameObject().layer() == 8) SetVisualsLayer(8);
}

}  // namespace sr
