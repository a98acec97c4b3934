#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Notification.h"
#include "platform/vehicle/DashboardSource.h"
#include "vehicle/CarDrivetrain.h"

namespace sr {

class CarTuningController;
class CarLights;
class CarWheel;
class Collider;
class InteriorSwitcher;
class OneShotSound;
class ParticleSystem;
class RaceCamera;
class Rigidbody;
struct CarSpecs;
struct Collision;
struct HandlingModeSettings;

/// The car controller on every car object: the player's, the bot's and the
/// cars on show. Every frame it takes the driver's inputs, runs the automatic
/// gearbox and the clutch and rights a rolled car; every physics step it runs
/// the engine, the brakes with ABS, the rev cut, the anti-roll bars, the
/// steering and the stability helpers, and hands the drive requests to its
/// four wheels. Only the rear wheels are driven.
///
/// Units: speeds in km/h, engine and wheel speeds in rpm, torques in N·m,
/// angles in degrees, times in seconds.
class VDK_CarControllerV3 : public Component, public DashboardSource {
public:
    static constexpr int kSlipSamples = 100;

    // --- references (set on the car's template) ---
    const CarSpecs* carSpecs = nullptr;           ///< gear count and torque curve
    CarTuningController* tuningController = nullptr;
    Rigidbody* rigid = nullptr;                   ///< found at activation
    CarWheel* FrontLeftWheelCollider = nullptr;
    CarWheel* FrontRightWheelCollider = nullptr;
    CarWheel* RearLeftWheelCollider = nullptr;    ///< its radius drives the gear maths
    CarWheel* RearRightWheelCollider = nullptr;
    std::vector<CarWheel*> allWheelColliders;     ///< collected at activation
    /// The global active handling at activation; a bot's path controller swaps in its own.
    HandlingModeSettings* handlingModeSettings = nullptr;

    // --- drivetrain values (a setup writes them, see CarTuningController) ---
    float engineTorque = 0.0f;
    float minEngineRPM = 800.0f;
    float maxEngineRPM = 0.0f;
    float maxSpeed = 0.0f;        ///< design top speed, km/h
    float brakeTorque = 0.0f;     ///< per wheel before the front/rear split
    float brakeFR = 0.0f;         ///< front share of braking 0..1
    float gearShiftingDelay = 0.0f;
    int totalGears = 6;
    std::vector<float> gearRatios;  ///< engine rpm per wheel rpm, per forward gear
    std::vector<float> gearSpeeds;  ///< km/h at which each gear reaches the rev limit
    float gearRatioQ = 1.0f;
    float engineInertia = 1.4f;
    bool useRevLimiter = true;
    float ExternalTorqueMult = 1.0f;
    float ExternalSpeedMult = 1.0f;

    // --- who drives ---
    bool SelfDrive = false;   ///< a bot drives: automatic gearbox, no manual shifting
    bool IsAiCar = false;
    bool semiAutomaticGear = false;
    bool IsStartingLineHandbrakeOn = false;
    bool HelperForcesEnabled = true;
    float AiTargetSteerAngle = 0.0f;  ///< the bot's wanted front-wheel angle
    float SteeringDrag = 0.0f;        ///< the bot's steering drag (m/s²), written by its path controller
    float SteeringDragMult = 0.0f;
    float SteeringDragMax = 0.0f;

    // --- inputs ---
    float gasInput = 0.0f;
    float brakeInput = 0.0f;
    float handbrakeInput = 0.0f;
    float steerInput = 0.0f;   ///< smoothed -1..1
    float clutchInput = 0.0f;  ///< 0 engaged .. 1 open
    float idleInput = 0.0f;
    float fuelInput = 0.0f;

    // --- engine and gearbox state ---
    bool cutGas = false;
    bool engineRunning = false;
    bool engineStarting = false;
    float engineRPM = 0.0f;
    float engineRawRPM01 = 0.0f;
    int currentGear = 0;
    int direction = 1;
    bool changingGear = false;
    bool canGoReverseNow = false;
    float speed = 0.0f;   ///< km/h
    float zSpeed = 0.0f;  ///< signed forward km/h
    std::array<float, kSlipSamples> avgForwardSlip{};
    std::array<float, kSlipSamples> avgSidewaysSlip{};
    std::array<float, kSlipSamples> avgWheelSpeed{};
    int slipArraysIteraor = 0;
    float avgForwardSlipVal = 0.0f;
    float avgSidewaysSlipVal = 0.0f;
    float avgWheelSpeedVal = 0.0f;
    float MaxZSpeedWheelSpin = 0.0f;
    float wheelSpinSpeedRatio = 0.0f;
    float timeOfPrevShift = 0.0f;
    float timeToNextShift = 0.0f;
    bool isNextGearDriftable = true;
    float PredictedAcceleration = 0.0f;
    bool ABSAct = false;
    /// Called at the end of every physics step when set.
    std::function<void()> OnAfterFixedUpdate;

    // --- steering and chassis ---
    float steerAngle = 40.0f;  ///< current lock
    float orgSteerAngle = 25.0f;
    float caliperRotationAngle = 0.0f;
    float antiRollFrontHorizontal = 5000.0f;
    float antiRollRearHorizontal = 5000.0f;
    float antiRollVertical = 5000.0f;
    Transform* steeringDirection = nullptr;
    Transform* velocityDirection = nullptr;
    bool wheelsContacted = false;
    float velocityAngle = 0.0f;
    float currSteerAngle = 0.0f;
    float rawDriftAngle = 0.0f;
    Vector3 m_lastVelocity{0.0f};
    Vector3 localAcceleration{0.0f};
    float oldRotation = 0.0f;
    float steerHelperLinearVelStrength = 0.0f;
    float steerAssist = 0.0f;
    Transform* SteeringWheel = nullptr;
    float frontCamber = 0.0f;
    float rearCamber = 0.0f;
    float frontOffset = 0.0f;
    float rearOffset = 0.0f;
    /// The race camera shows the car from inside (the touch controls recolour for it).
    bool interiorView = false;

    // --- lifecycle and effects ---
    float SpawnVelocity = 0.0f;  ///< m/s forwards when placed
    float resetTime = 0.0f;
    float minimumCollisionForce = 3.0f;  ///< m/s
    int maximumContactSparkle = 5;
    std::vector<ParticleSystem*> contactSparkeList;
    GameObject* allContactParticles = nullptr;
    OneShotSound* crashSound = nullptr;
    OneShotSound* engineStartSound = nullptr;
    int carCollidersLayer = 8;
    GameObject* collidersHolder = nullptr;
    bool enableCarTransparent = true;
    GameObject* CarBody = nullptr;
    std::vector<Transform*> CarBodyObjects;
    GameObject* WheelTransformsHolder = nullptr;
    GameObject* BrakesHolder = nullptr;
    Transform* CameraRotationCenter = nullptr;
    Transform* COM = nullptr;
    InteriorSwitcher* interiorSwitcher = nullptr;
    CarLights* lightsController = nullptr;
    RaceCamera* carCamera = nullptr;
    std::function<void(const Collision&)> onCollisionEnter;
    std::function<void(const Collision&)> onCollisionExit;
    std::function<void(Collider&)> onTriggerEnter;
    std::function<void(Collider&)> onTriggerExit;

    // --- properties ---
    /// Effective throttle: the pedal that drives the car in its direction.
    float _gasInput() const;
    void Set_gasInput(float value) { gasInput = value; }
    /// Effective brake: the pedal that slows the car.
    float _brakeInput() const;
    void Set_brakeInput(float value) { brakeInput = value; }
    bool automaticGear() const;
    bool EngineRunning() const { return engineRunning; }
    bool CanControl() const { return canControl_; }
    void SetCanControl(bool value) { canControl_ = value; }
    bool LimitCarJumping() const { return limitCarJumping_; }
    void SetLimitCarJumping(bool value);

    // --- operations ---
    /// Rebuilds the gear table from the gear count, rev limit, top speed and wheel radius.
    void GenerateGearRatios();
    void KillOrStartEngine();
    void GearUp();
    void GearDown();
    void ApplyMotorTorque(CarWheel& wc, float torque, float tcsMult);
    void ApplyBrakeTorque(CarWheel& wc, float brake);
    void RevLimiter();
    static float LinearCutoff(float inputValue, float cutoffStart, float cutoffEnd, float multStart, float multEnd);

    void StartCarPlacing();
    void SetCollidersLayer(int layerIndex);
    void SetCollidersObject(GameObject& colliders);
    void SetVisualsLayer(int layerIndex);
    void ActivateLights(bool isActive, float lightIntensity);
    void SwitchInterior(bool isHigh);
    bool IsLowInterior() const;
    float GetCenterToWheelsDistance() const;
    void InitializeCameraRotationCenter(float lerpFrontRear);
    Vector3 GetLocalGForce() const { return localAcceleration; }
    float GetLastVelocityAngle() const { return velocityAngle; }
    /// Drift angle of the last step (degrees, signed like the steering).
    float GetDriftAngle() const { return rawDriftAngle; }

    DashboardReading ReadDashboard() const override;

    // --- component hooks ---
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    /// The pedals, gearbox mode and shift state the effective pedal values are worked out from.
    CarDrivetrain::PedalState Pedals() const;

    // Frame work.
    void ReadInputs(float dt);
    void Gearbox();
    void UpdateSlipAverages();
    void Clutch(float dt);
    void UpsideDownRecovery(float dt);
    void ChangeGear(int gear);
    Routine ChangeGearRoutine(int gear);
    Routine StartEngineRoutine();
    Routine PlacingRoutine();

    // Physics-step work.
    void MeasureGForce(float dt);
    void LimitJumping();
    void SteeringGeometry(float dt);
    void EngineStep(float dt);
    void Braking();
    void AntiRollBars();
    void SteerFrontWheels(float dt);
    void SteerHelper(float dt);
    void TractionHelper();
    void AirborneHelper();
    void ApplyWheelRequests();

    void SetupContactSparks();
    void PlayContactSparks(const Vector3& point);
    void PlayCrashSound(const Collision& collision);
    CarWheel* FindWheel(const char* name) const;
    float WheelRadius() const;
    float ForwardVelocity() const;  ///< m/s along the car's forward
    const HandlingModeSettings& Handling() const;

    std::array<double, 3> slipSums_{};  ///< running sums of the three slip rings
    bool canControl_ = false;
    bool limitCarJumping_ = false;
    bool activated_ = false;
    Notification<>::Id gearUpSubscription_ = 0;
    Notification<>::Id gearDownSubscription_ = 0;
    bool subscribed_ = false;
};

}  // namespace sr
