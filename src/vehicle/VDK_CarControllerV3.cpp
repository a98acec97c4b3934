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
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/OneShotSound.h"
#include "platform/vehicle/RaceCamera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/CarDrivetrain.h"
#include "vehicle/CarLights.h"
#include "vehicle/CarStability.h"
#include "vehicle/CarSteering.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/InputListener.h"
#include "vehicle/InteriorSwitcher.h"

namespace sr {

namespace {
constexpr float kMsToKmh = 3.6f;
constexpr float kEngineStartSoundSeconds = 1.5f;
constexpr float kCrashSoundSeconds = 1.2f;

const HandlingModeSettings& DefaultHandling() {
    static const HandlingModeSettings defaults;
    return defaults;
}

/// Heading in degrees, 0..360, positive turning right (the yaw of the Euler angles).
float Heading(const Transform& t) {
    const Vector3 f = t.forward();
    float yaw = std::atan2(f.x, f.z) * math::kRad2Deg;
    if (yaw < 0.0f) yaw += 360.0f;
    return yaw;
}
}  // namespace

// ---------------------------------------------------------------- properties

const HandlingModeSettings& VDK_CarControllerV3::Handling() const {
    return handlingModeSettings != nullptr ? *handlingModeSettings : DefaultHandling();
}

bool VDK_CarControllerV3::automaticGear() const {
    return VehicleSettings::Instance().useAutomaticGear || SelfDrive;
}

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

float VDK_CarControllerV3::WheelRadius() const {
    return RearLeftWheelCollider != nullptr ? RearLeftWheelCollider->radius() : 0.0f;
}

float VDK_CarControllerV3::ForwardVelocity() const {
    if (rigid == nullptr) return 0.0f;
    return glm::dot(rigid->velocity(), transform().forward());
}

DashboardReading VDK_CarControllerV3::ReadDashboard() const {
    return {engineRPM, speed, direction, currentGear, changingGear, canControl_};
}

// ---------------------------------------------------------------- activation

CarWheel* VDK_CarControllerV3::FindWheel(const char* name) const {
    for (CarWheel* wheel : allWheelColliders) {
        if (wheel->gameObject().name() == name) return wheel;
    }
    return nullptr;
}

void VDK_CarControllerV3::Awake() {
    VehicleSettings& settings = VehicleSettings::Instance();
    if (settings.activeHandlingModeSettings != nullptr) handlingModeSettings = settings.activeHandlingModeSettings;
    if (settings.overrideFixedTimeStep) engine().time().SetFixedDeltaTime(settings.fixedTimeStep);

    rigid = GetComponent<Rigidbody>();
    if (rigid != nullptr) {
        rigid->SetMaxAngularVelocity(settings.maxAngularVelocity);
        rigid->SetDrag(0.0f);
        rigid->SetAngularDrag(1.0f);
    }
    allWheelColliders = gameObject().GetComponentsInChildren<CarWheel>(true);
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
    orgSteerAngle = Handling().SteerAngle;
    avgForwardSlip.fill(0.0f);
    avgSidewaysSlip.fill(0.0f);
    avgWheelSpeed.fill(0.0f);
    slipSums_ = {0.0, 0.0, 0.0};
    timeOfPrevShift = engine().time().unscaledTime();

    // Lifecycle and effects set-up.
    if (CarBody != nullptr) {
        CarBodyObjects.clear();
        std::vector<Transform*> pending{&CarBody->transform()};
        while (!pending.empty()) {
            Transform* t = pending.back();
            pending.pop_back();
            CarBodyObjects.push_back(t);
            for (Transform* child : t->children()) pending.push_back(child);
        }
    }
    if (interiorSwitcher == nullptr) interiorSwitcher = GetComponent<InteriorSwitcher>();
    if (lightsController == nullptr) lightsController = GetComponent<CarLights>();
    SetupContactSparks();
    carCamera = scene().FindObjectOfType<RaceCamera>();
    activated_ = true;
    if (settings.runEngineAtAwake) KillOrStartEngine();
}

void VDK_CarControllerV3::OnEnable() {
    changingGear = false;
    InputListener* listener = InputListener::Instance();
    if (listener == nullptr) {
        Log::Warning("No active input listeners found");
        return;
    }
    gearUpSubscription_ = listener->OnGearUpCallback.Subscribe([this] { GearUp(); });
    gearDownSubscription_ = listener->OnGearDownCallback.Subscribe([this] { GearDown(); });
    subscribed_ = true;
}

void VDK_CarControllerV3::OnDisable() {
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
    if (maxEngineRPM > 0.0f) gearRatioQ = std::pow(8000.0f / maxEngineRPM, 0.2f);
    if (totalGears <= 0) {
        Log::Error("You are trying to set your vehicle gear to 0 or below! Why you trying to do this???");
        totalGears = 1;
        return;
    }
    CarDrivetrain::GearTable table;
    if (!CarDrivetrain::GenerateGearTable(totalGears, maxEngineRPM, maxSpeed, WheelRadius(), table)) {
        Log::Errorf("Gear ratios need a rev limit, a top speed and a wheel radius above 0 ({} rpm, {} km/h, {} m)",
                    maxEngineRPM, maxSpeed, WheelRadius());
        return;
    }
    gearRatioQ = table.gearRatioQ;
    gearRatios = std::move(table.gearRatios);
    gearSpeeds = std::move(table.gearSpeeds);
    currentGear = std::min(currentGear, totalGears - 1);
}

void VDK_CarControllerV3::ChangeGear(int gear) { StartRoutine(ChangeGearRoutine(gear), "ChangeGear"); }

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
    if (direction == -1) {
        direction = 1;
        ChangeGear(currentGear);
    } else {
        ChangeGear(currentGear + 1);
    }
}

void VDK_CarControllerV3::GearDown() {
    if (SelfDrive || !canControl_ || changingGear || currentGear < 0) return;
    ChangeGear(currentGear - 1);
}

// ---------------------------------------------------------------- engine start

void VDK_CarControllerV3::KillOrStartEngine() {
    if (engineRunning && !engineStarting) {
        engineRunning = false;
        fuelInput = 0.0f;
    } else if (canControl_ && !engineStarting) {
        StartRoutine(StartEngineRoutine(), "StartEngine");
    }
}

Routine VDK_CarControllerV3::StartEngineRoutine() {
    engineRunning = false;
    engineStarting = true;
    const VehicleSettings& settings = VehicleSettings::Instance();
    engineStartSound = &OneShotSound::Create(gameObject(), "Engine Start AudioSource", settings.engineStartClip,
                                              1.0f, 5.0f, 10.0f);
    engineStartSound->clipLength = kEngineStartSoundSeconds;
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
        ReadInputs(dt);
        if (IsStartingLineHandbrakeOn) handbrakeInput = 1.0f;
        Gearbox();
        Clutch(dt);
        UpsideDownRecovery(dt);
    } else {
        gasInput = 0.0f;
        brakeInput = 0.0f;
        handbrakeInput = 1.0f;
    }
}

void VDK_CarControllerV3::ReadInputs(float dt) {
    const HandlingModeSettings& h = Handling();
    InputListener* listener = SelfDrive ? nullptr : InputListener::Instance();
    float target = steerInput;
    if (SelfDrive) {
        target = CarSteering::BotTarget(AiTargetSteerAngle, steerAngle);
    } else if (listener != nullptr) {
        target = listener->SteerUserInput;
    }
    steerInput = CarSteering::SmoothInput(steerInput, target, h.movementRate, h.autoCenterRate, dt);
    if (listener != nullptr) {
        gasInput = listener->ThrottleUserInput;
        brakeInput = listener->BrakeUserInput;
        handbrakeInput = listener->HandbrakeUserInput;
    }
}

void VDK_CarControllerV3::UpdateSlipAverages() {
    if (RearLeftWheelCollider == nullptr || RearRightWheelCollider == nullptr) return;
    const auto index = static_cast<std::size_t>(slipArraysIteraor);
    const float forward =
        std::max(RearLeftWheelCollider->wheelForwardSlip(), RearRightWheelCollider->wheelForwardSlip());
    const float sideways =
        std::max(RearLeftWheelCollider->wheelSidewaysSlip(), RearRightWheelCollider->wheelSidewaysSlip());
    const float wheelSpeed =
        0.5f * (RearLeftWheelCollider->wheelRPMToSpeed() + RearRightWheelCollider->wheelRPMToSpeed());
    // Running sums: the new sample in, the one it replaces out (doubles keep the
    // sums exact enough over a whole race).
    slipSums_[0] += static_cast<double>(forward) - avgForwardSlip[index];
    slipSums_[1] += static_cast<double>(sideways) - avgSidewaysSlip[index];
    slipSums_[2] += static_cast<double>(wheelSpeed) - avgWheelSpeed[index];
    avgForwardSlip[index] = forward;
    avgSidewaysSlip[index] = sideways;
    avgWheelSpeed[index] = wheelSpeed;
    slipArraysIteraor = (slipArraysIteraor + 1) % kSlipSamples;
    avgForwardSlipVal = static_cast<float>(slipSums_[0] / kSlipSamples);
    avgSidewaysSlipVal = static_cast<float>(slipSums_[1] / kSlipSamples);
    avgWheelSpeedVal = static_cast<float>(slipSums_[2] / kSlipSamples);
}

void VDK_CarControllerV3::Gearbox() {
    const HandlingModeSettings& h = Handling();
    UpdateSlipAverages();
    const float now = engine().time().unscaledTime();
    timeToNextShift = math::Clamp(h.GearBoxDriftShiftTime - (now - timeOfPrevShift), 0.0f, h.GearBoxDriftShiftTime);

    const float forward = ForwardVelocity();
    const bool automaticPedals = automaticGear() && !semiAutomaticGear;
    if (brakeInput > 0.9f && forward < 1.0f && canGoReverseNow && automaticPedals && !changingGear &&
        direction != -1) {
        ChangeGear(-1);
    } else if (brakeInput < 0.1f && forward > -1.0f && direction == -1 && !changingGear && automaticPedals) {
        ChangeGear(0);
    }

    zSpeed = forward * kMsToKmh;
    MaxZSpeedWheelSpin = std::max(zSpeed, avgWheelSpeedVal);
    // No wheel speed yet (standing start): no spin to speak of.
    wheelSpinSpeedRatio = avgWheelSpeedVal != 0.0f ? zSpeed / avgWheelSpeedVal : 0.0f;

    if (!automaticPedals || changingGear || gearRatios.empty()) return;
    CarDrivetrain::ShiftInput in;
    in.currentGear = currentGear;
    in.totalGears = std::min(totalGears, static_cast<int>(gearRatios.size()));
    in.gearRatios = gearRatios.data();
    in.gearSpeeds = gearSpeeds.data();
    in.engineTorque = engineTorque;
    in.gearRatioQ = gearRatioQ;
    in.externalSpeedMult = ExternalSpeedMult;
    in.bodyMass = rigid != nullptr ? rigid->mass() : 0.0f;
    in.wheelRadius = WheelRadius();
    in.zSpeed = zSpeed;
    in.maxZSpeedWheelSpin = MaxZSpeedWheelSpin;
    in.wheelSpinSpeedRatio = wheelSpinSpeedRatio;
    in.avgForwardSlip = avgForwardSlipVal;
    in.avgSidewaysSlip = avgSidewaysSlipVal;
    in.secondsSinceShift = now - timeOfPrevShift;
    const CarDrivetrain::ShiftDecision decision = CarDrivetrain::AutomaticShift(in, h);
    isNextGearDriftable = decision.isNextGearDriftable;
    if (decision.shift != 0) ChangeGear(currentGear + decision.shift);
}

void VDK_CarControllerV3::Clutch(float dt) {
    idleInput = CarDrivetrain::IdleInput(engineRunning, engineRPM, minEngineRPM);
    CarDrivetrain::ClutchInput in;
    in.clutch = clutchInput;
    in.speedKmh = speed;
    if (RearLeftWheelCollider != nullptr && RearRightWheelCollider != nullptr) {
        in.rearWheelSpeedKmh =
            0.5f * (RearLeftWheelCollider->wheelRPMToSpeed() + RearRightWheelCollider->wheelRPMToSpeed());
    }
    in.throttle = _gasInput();
    in.handbrake = handbrakeInput;
    in.changingGear = changingGear;
    in.cutGas = cutGas;
    in.dt = dt;
    clutchInput = CarDrivetrain::ClutchStep(in);
}

void VDK_CarControllerV3::UpsideDownRecovery(float dt) {
    if (rigid == nullptr) return;
    // Only a slow, free car can be stuck on its side; skip the angle otherwise.
    if (!CarStability::IsStuckTilted(speed, rigid->isKinematic(), 180.0f)) return;
    const float roll = math::EulerAngles(transform().rotation()).z;
    if (!CarStability::RecoveryStep(resetTime, speed, rigid->isKinematic(), roll, dt)) return;
    const Vector3 lifted = transform().position() + Vector3(0.0f, CarStability::kRecoveryLift, 0.0f);
    transform().SetPositionAndRotation(lifted, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

// ---------------------------------------------------------------- physics step

void VDK_CarControllerV3::FixedUpdate() {
    const float dt = engine().time().fixedDeltaTime();
    if (rigid != nullptr) {
        MeasureGForce(dt);
        LimitJumping();
        if (canControl_) {
            const bool kinematic = rigid->isKinematic();
            const HandlingModeSettings& h = Handling();
            SteeringGeometry(dt);
            EngineStep(dt);
            Braking();
            RevLimiter();
            AntiRollBars();
            SteerFrontWheels(dt);
            if (h.SteeringHelper && !kinematic) SteerHelper(dt);
            if (h.TractionHelper && !kinematic) TractionHelper();
            // Like the other helpers, the airborne limits leave a car without helper forces alone.
            if (!kinematic && HelperForcesEnabled) AirborneHelper();
        }
        ApplyWheelRequests();
    }
    if (OnAfterFixedUpdate) OnAfterFixedUpdate();
}

void VDK_CarControllerV3::MeasureGForce(float dt) {
    const Vector3 velocity = rigid->velocity();
    if (dt > 0.0f) localAcceleration = transform().InverseTransformDirection((velocity - m_lastVelocity) / dt);
    m_lastVelocity = velocity;
    const float yawRate = transform().InverseTransformDirection(rigid->angularVelocity()).y;
    velocityAngle = yawRate * math::Clamp(ForwardVelocity(), -1.0f, 1.0f) * 57.29578f;
}

void VDK_CarControllerV3::LimitJumping() {
    if (!limitCarJumping_) return;
    Vector3 velocity = rigid->velocity();
    CarStability::LimitJump(velocity);
    rigid->SetVelocity(velocity);
    rigid->SetMaxAngularVelocity(CarStability::kJumpLimitAngularVelocity);
}

void VDK_CarControllerV3::SteeringGeometry(float dt) {
    if (steeringDirection == nullptr || velocityDirection == nullptr) {
        GameObject& steering = scene().CreateGameObject("Steering Direction", &gameObject());
        steering.transform().SetLocalPosition({0.3f, 2.0f, 0.0f});
        steering.transform().SetLocalScale({0.1f, 0.1f, 3.0f});
        GameObject& velocity = scene().CreateGameObject("Velocity Direction", &gameObject());
        velocity.transform().SetLocalPosition({-0.3f, 2.0f, 0.0f});
        velocity.transform().SetLocalScale({0.1f, 0.1f, 3.0f});
        steeringDirection = &steering.transform();
        velocityDirection = &velocity.transform();
        return;
    }
    wheelsContacted = false;
    for (CarWheel* wheel : allWheelColliders) wheelsContacted = wheelsContacted || wheel->HasContact();
    if (!wheelsContacted) return;

    const float targetYaw = math::Clamp(velocityAngle / 3.0f, -45.0f, 45.0f);
    velocityDirection->SetLocalRotation(
        math::Slerp(velocityDirection->localRotation(), math::Euler(0.0f, targetYaw, 0.0f), 20.0f * dt));
    float frontSteer = 0.0f;
    if (FrontLeftWheelCollider != nullptr && FrontRightWheelCollider != nullptr) {
        frontSteer = 0.5f * (FrontLeftWheelCollider->steerAngle() + FrontRightWheelCollider->steerAngle());
    }
    steeringDirection->SetLocalRotation(math::Euler(0.0f, frontSteer, 0.0f));

    const Quaternion& s = steeringDirection->localRotation();
    const Quaternion& v = velocityDirection->localRotation();
    const float dot = std::fabs(glm::dot(s, v));
    const float between = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * math::kRad2Deg;
    currSteerAngle = s.y > v.y ? between : -between;

    const Vector3 bodyVelocity = rigid->velocity();
    const Vector3 forward = transform().forward();
    const float drift = math::Angle(bodyVelocity, forward);
    rawDriftAngle = currSteerAngle >= 0.0f ? drift : -drift;
}

void VDK_CarControllerV3::EngineStep(float dt) {
    const HandlingModeSettings& h = Handling();
    speed = math::Magnitude(rigid->velocity()) * kMsToKmh;
    const float forwardVelocity = ForwardVelocity();
    const float forwardKmh = forwardVelocity * kMsToKmh;
    const bool hasGear = currentGear >= 0 && currentGear < static_cast<int>(gearRatios.size());
    const float ratio = hasGear ? gearRatios[static_cast<std::size_t>(currentGear)] : 0.0f;
    const float throttle = _gasInput();

    CarDrivetrain::EngineInput in;
    in.throttle = throttle;
    if (RearLeftWheelCollider != nullptr && RearRightWheelCollider != nullptr) {
        in.wheelRpm = CarDrivetrain::DrivenWheelRpm(RearLeftWheelCollider->rpm(), RearRightWheelCollider->rpm());
    }
    in.gearRatio = ratio;
    in.externalSpeedMult = ExternalSpeedMult;
    in.externalTorqueMult = ExternalTorqueMult;
    in.minEngineRPM = minEngineRPM;
    in.maxEngineRPM = maxEngineRPM;
    in.engineTorque = engineTorque;
    in.gearRatioQ = gearRatioQ;
    in.rotationInertiaCompensation = h.RotationInertiaCompensation;
    in.engineInertia = engineInertia;
    in.engineRPM = engineRPM;
    in.clutch = clutchInput;
    in.dt = dt;
    in.torqueCurve = carSpecs != nullptr ? carSpecs->EnginePreset.get() : nullptr;
    CarDrivetrain::EngineOutput out = CarDrivetrain::EngineStep(in);
    engineRawRPM01 = out.engineRawRPM01;
    engineRPM = out.engineRPM;
    if (!HelperForcesEnabled) {
        engineRPM = minEngineRPM;
        out.torque = 0.0f;
        out.spinRatio = 1.0f;
    }

    canGoReverseNow = CarDrivetrain::ReversePermission(canGoReverseNow, VehicleSettings::Instance().autoReverse,
                                                       _brakeInput(), speed, forwardVelocity);
    PredictedAcceleration = CarDrivetrain::PredictedAcceleration(out, ratio, WheelRadius());

    if (HelperForcesEnabled) {
        const float multiplier = CarDrivetrain::TractionMultiplier(forwardKmh, engineRawRPM01, h);
        const float wheelTorque = CarDrivetrain::WheelDriveTorque(out, ratio, ExternalSpeedMult);
        if (RearLeftWheelCollider != nullptr) ApplyMotorTorque(*RearLeftWheelCollider, wheelTorque, multiplier);
        if (RearRightWheelCollider != nullptr) ApplyMotorTorque(*RearRightWheelCollider, wheelTorque, multiplier);
        rigid->SetDrag(CarDrivetrain::OffThrottleDrag(rawDriftAngle, throttle, handbrakeInput, h));
    } else {
        rigid->SetDrag(0.0f);
    }
}

void VDK_CarControllerV3::ApplyMotorTorque(CarWheel& wc, float torque, float tcsMult) {
    wc.TCSMult = tcsMult;
    wc.motorTorque = CarDrivetrain::ClutchedMotorTorque(torque, clutchInput);
    wc.direction = static_cast<float>(direction);
}

void VDK_CarControllerV3::ApplyBrakeTorque(CarWheel& wc, float brake) {
    const HandlingModeSettings& h = Handling();
    wc.SetBrakeTorque(
        CarDrivetrain::AbsBrakeTorque(brake, wc.wheelForwardSlip(), h.ABS, h.ABSThreshold, handbrakeInput, ABSAct));
}

void VDK_CarControllerV3::Braking() {
    if (handbrakeInput > 0.1f) {
        const float torque = handbrakeInput * brakeTorque;
        if (RearLeftWheelCollider != nullptr) ApplyBrakeTorque(*RearLeftWheelCollider, torque);
        if (RearRightWheelCollider != nullptr) ApplyBrakeTorque(*RearRightWheelCollider, torque);
        return;
    }
    const float brake = _brakeInput();
    const float front = brakeFR * brakeTorque * brake;
    const float rear = (1.0f - brakeFR) * brakeTorque * brake;
    if (FrontLeftWheelCollider != nullptr) ApplyBrakeTorque(*FrontLeftWheelCollider, front);
    if (FrontRightWheelCollider != nullptr) ApplyBrakeTorque(*FrontRightWheelCollider, front);
    if (RearLeftWheelCollider != nullptr) ApplyBrakeTorque(*RearLeftWheelCollider, rear);
    if (RearRightWheelCollider != nullptr) ApplyBrakeTorque(*RearRightWheelCollider, rear);
}

void VDK_CarControllerV3::RevLimiter() {
    cutGas = CarDrivetrain::RevCut(cutGas, useRevLimiter, engineRPM, maxEngineRPM);
}

void VDK_CarControllerV3::AntiRollBars() {
    CarWheel* wheels[4] = {FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider,
                           RearRightWheelCollider};
    std::array<float, 4> travel{};
    std::array<bool, 4> grounded{};
    for (std::size_t i = 0; i < 4; ++i) {
        CarWheel* wheel = wheels[i];
        if (wheel == nullptr || wheel->wheelCollider == nullptr) return;
        const WheelCollider& physics = *wheel->wheelCollider;
        grounded[i] = wheel->HasContact();
        // Extension over the travel: the compression the physics wheel reports, turned round.
        const float extension = physics.suspensionDistance - physics.compression();
        travel[i] = grounded[i] && physics.suspensionDistance > 0.0f ? extension / physics.suspensionDistance : 1.0f;
    }
    const CarStability::AntiRollStiffness k{antiRollFrontHorizontal, antiRollRearHorizontal, antiRollVertical};
    const std::array<float, 4> forces = CarStability::AntiRollForces(travel, grounded, k);
    for (std::size_t i = 0; i < 4; ++i) {
        if (!grounded[i] || forces[i] == 0.0f) continue;
        const Transform& t = wheels[i]->transform();
        rigid->AddForceAtPosition(t.up() * forces[i], t.position());
    }
}

void VDK_CarControllerV3::SteerFrontWheels(float dt) {
    const HandlingModeSettings& h = Handling();
    steerAngle = CarSteering::SteerLock(orgSteerAngle, h.HighspeedsteerAngle, h.HighspeedsteerAngleAtspeed, speed);
    const float angle = CarSteering::WheelAngle(steerInput, steerAngle);
    caliperRotationAngle = angle;
    // The wheel models follow in the frame's LateUpdate (CarWheel), after every
    // physics step of the frame and before anything is drawn, so re-aligning
    // them here as well would change nothing anyone sees.
    for (CarWheel* wheel : {FrontLeftWheelCollider, FrontRightWheelCollider}) {
        if (wheel != nullptr) wheel->SetSteerAngle(angle);
    }
    if (SteeringWheel != nullptr && FrontLeftWheelCollider != nullptr) {
        Vector3 euler = SteeringWheel->localEulerAngles();
        euler.z = CarSteering::SteeringWheelRoll(euler.z, FrontLeftWheelCollider->steerAngle(), dt);
        SteeringWheel->SetLocalEulerAngles(euler);
    }
}

void VDK_CarControllerV3::SteerHelper(float dt) {
    const HandlingModeSettings& h = Handling();
    steerHelperLinearVelStrength = CarSteering::LinearVelocityStrength(speed, h);
    const float yaw = Heading(transform());
    const float turned = yaw - oldRotation;
    if (std::fabs(turned) < 10.0f && HelperForcesEnabled) {
        const Quaternion turn = math::AngleAxis(turned * steerHelperLinearVelStrength, math::kUp);
        rigid->SetVelocity(turn * rigid->velocity());
    }
    oldRotation = yaw;

    CarSteering::YawAssistInput in;
    in.dt = dt;
    in.steerInput = steerInput;
    in.direction = direction;
    in.speedKmh = speed;
    in.velocityMs = math::Magnitude(rigid->velocity());
    in.throttle = _gasInput();
    in.handbrake = handbrakeInput;
    steerAssist = CarSteering::YawAssist(in, h);
    if (HelperForcesEnabled) {
        Vector3 angular = rigid->angularVelocity();
        angular.y += steerAssist;
        rigid->SetAngularVelocity(angular);
    }
}

void VDK_CarControllerV3::TractionHelper() {
    const HandlingModeSettings& h = Handling();
    const CarStability::StiffnessFactors front = CarStability::FrontTractionFactors(h);
    for (CarWheel* wheel : {FrontLeftWheelCollider, FrontRightWheelCollider}) {
        if (wheel == nullptr) continue;
        wheel->tractionHelpedForwardStiffness = front.forward;
        wheel->tractionHelpedSidewaysStiffness = front.sideways;
    }
    for (CarWheel* wheel : {RearLeftWheelCollider, RearRightWheelCollider}) {
        if (wheel == nullptr) continue;
        const CarStability::StiffnessFactors rear = CarStability::RearTractionFactors(speed, wheel->totalSlip(), h);
        wheel->tractionHelpedForwardStiffness = rear.forward;
        wheel->tractionHelpedSidewaysStiffness = rear.sideways;
    }
}

void VDK_CarControllerV3::AirborneHelper() {
    int grounded = 0;
    for (CarWheel* wheel : allWheelColliders) grounded += wheel->HasContact() ? 1 : 0;
    if (grounded >= 4) return;
    Vector3 velocity = rigid->velocity();
    Vector3 angular = rigid->angularVelocity();
    CarStability::LimitAirborne(velocity, angular);
    rigid->SetVelocity(velocity);
    rigid->SetAngularVelocity(angular);
}

void VDK_CarControllerV3::ApplyWheelRequests() {
    for (CarWheel* wheel : allWheelColliders) wheel->ApplyDrive();
}

// ---------------------------------------------------------------- placing and layers

void VDK_CarControllerV3::StartCarPlacing() { StartRoutine(PlacingRoutine(), "CarPlacing"); }

Routine VDK_CarControllerV3::PlacingRoutine() {
    co_await WaitPhysicsStep();
    if (rigid != nullptr) {
        rigid->SetUseGravity(true);
        rigid->SetIsKinematic(false);
        rigid->SetVelocity(transform().forward() * SpawnVelocity);
        rigid->SetAngularVelocity(Vector3(0.0f));
    }
    SetLimitCarJumping(false);
    HelperForcesEnabled = true;
}

void VDK_CarControllerV3::SetCollidersLayer(int layerIndex) {
    carCollidersLayer = layerIndex;
    for (CarWheel* wheel : {FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider,
                            RearRightWheelCollider}) {
        if (wheel != nullptr) wheel->gameObject().SetLayer(layerIndex);
    }
    if (collidersHolder == nullptr) return;
    collidersHolder->SetLayer(layerIndex);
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
    if (lightsController != nullptr) lightsController->SetFrontLightActive(isActive, lightIntensity);
}

void VDK_CarControllerV3::SwitchInterior(bool isHigh) {
    if (interiorSwitcher == nullptr) return;
    if (isHigh) {
        interiorSwitcher->ActivateHighInterior();
    } else {
        interiorSwitcher->ActivateLowInterior();
    }
}

bool VDK_CarControllerV3::IsLowInterior() const {
    return interiorSwitcher == nullptr || interiorSwitcher->isLowInterior;
}

float VDK_CarControllerV3::GetCenterToWheelsDistance() const {
    float distance = 0.0f;
    for (CarWheel* wheel : {FrontLeftWheelCollider, RearLeftWheelCollider}) {
        if (wheel == nullptr || wheel->wheelCollider == nullptr) continue;
        const float localHeight = transform().InverseTransformPoint(wheel->transform().position()).y;
        distance = std::max(distance, wheel->radius() - localHeight + wheel->wheelCollider->suspensionDistance);
    }
    return distance;
}

void VDK_CarControllerV3::InitializeCameraRotationCenter(float lerpFrontRear) {
    if (CameraRotationCenter == nullptr) {
        Transform* existing = transform().Find("CameraRotationCenter");
        CameraRotationCenter =
            existing != nullptr ? existing : &scene().CreateGameObject("CameraRotationCenter", &gameObject()).transform();
    }
    auto local = [this](CarWheel* wheel) {
        if (wheel == nullptr) return Vector3(0.0f);
        const Transform& model = wheel->wheelModel != nullptr ? *wheel->wheelModel : wheel->transform();
        return transform().InverseTransformPoint(model.position());
    };
    const Vector3 front = 0.5f * (local(FrontLeftWheelCollider) + local(FrontRightWheelCollider));
    const Vector3 rear = 0.5f * (local(RearLeftWheelCollider) + local(RearRightWheelCollider));
    CameraRotationCenter->SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    CameraRotationCenter->SetLocalPosition(front + (rear - front) * math::Clamp01(lerpFrontRear));
}

// ---------------------------------------------------------------- collisions and effects

void VDK_CarControllerV3::SetupContactSparks() {
    if (allContactParticles != nullptr) return;
    allContactParticles = &scene().CreateGameObject("All Contact Particles", &gameObject());
    if (!VehicleSettings::Instance().contactParticles) return;
    contactSparkeList.clear();
    for (int i = 0; i < maximumContactSparkle; ++i) {
        GameObject& spark = scene().CreateGameObject("Contact Sparkle", allContactParticles);
        spark.transform().SetPosition(transform().position());
        ParticleSystem& effect = spark.AddComponent<ParticleSystem>();
        effect.emissionEnabled = false;
        contactSparkeList.push_back(&effect);
    }
}

void VDK_CarControllerV3::PlayContactSparks(const Vector3& point) {
    for (ParticleSystem* spark : contactSparkeList) {
        if (spark->isPlaying()) break;
        spark->transform().SetPosition(point);
        spark->emissionEnabled = true;
        spark->Play();
    }
}

void VDK_CarControllerV3::PlayCrashSound(const Collision& collision) {
    const VehicleSettings& settings = VehicleSettings::Instance();
    if (settings.crashClips.empty()) return;
    if (collision.gameObject != nullptr && collision.gameObject->layer() == 9) return;
    const ContactPoint& first = collision.contacts.front();
    const Transform* parent = transform().parent();
    if (parent != nullptr && first.otherCollider != nullptr && &first.otherCollider->gameObject() == &parent->gameObject()) {
        return;
    }
    const int pick = engine().random().Range(0, static_cast<int>(settings.crashClips.size()));
    crashSound = &OneShotSound::Create(gameObject(), "Crash Sound AudioSource",
                                       settings.crashClips[static_cast<std::size_t>(pick)], settings.crashSoundVolume,
                                       5.0f, 20.0f);
    crashSound->clipLength = kCrashSoundSeconds;
}

void VDK_CarControllerV3::OnCollisionEnter(const Collision& collision) {
    if (collision.contacts.empty()) return;
    if (math::Magnitude(collision.relativeVelocity) < minimumCollisionForce) return;
    if (onCollisionEnter) onCollisionEnter(collision);
    PlayCrashSound(collision);
    PlayContactSparks(collision.contacts.front().point);
    if (carCamera != nullptr && carCamera->followedCar() == &gameObject()) carCamera->OnFollowedCarCollision(collision);
}

void VDK_CarControllerV3::OnCollisionExit(const Collision& collision) {
    if (onCollisionExit) onCollisionExit(collision);
}

void VDK_CarControllerV3::OnTriggerEnter(Collider& other) {
    if (onTriggerEnter) onTriggerEnter(other);
    if (other.gameObject().layer() == 8) SetVisualsLayer(14);
}

void VDK_CarControllerV3::OnTriggerExit(Collider& other) {
    if (onTriggerExit) onTriggerExit(other);
    if (other.gameObject().layer() == 8) SetVisualsLayer(8);
}

}  // namespace sr
