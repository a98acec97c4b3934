#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Notification.h"
#include "platform/vehicle/DashboardSource.h"
#include "vehicle/CarAntiRollSettings.h"
#include "vehicle/CarAssistSettings.h"
#include "vehicle/CarBrakeSettings.h"
#include "vehicle/CarChassisState.h"
#include "vehicle/CarDriverInputs.h"
#include "vehicle/CarDrivetrain.h"
#include "vehicle/CarDrivetrainState.h"
#include "vehicle/CarEngineSettings.h"
#include "vehicle/CarGearboxSettings.h"
#include "vehicle/CarStanceSettings.h"

namespace sr {

class CarEffects;
class CarTuningController;
class CaliperRotator;
class VisualTuningController;
class WheelsTuningController;
class CarWheel;
class Collider;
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
/// What it holds comes in groups, each a base of its own with every field's
/// unit and sign: the authored and set-up settings (engine, gearbox, brakes,
/// anti-roll bars, stance, assists), the driver's inputs, and the runtime
/// state of the drivetrain and of the chassis. The work is done by concern:
/// CarDrivetrain (engine, clutch, gearbox, brakes), CarSteering (steering
/// geometry, lock, steer helper) and CarStability (g-force, anti-roll bars,
/// traction, airborne and jump limits, recovery), in the order `Update` and
/// `FixedUpdate` give; the effects (sparks, sounds, lights, interior) are the
/// car's CarEffects.
///
/// Units: speeds in km/h, engine and wheel speeds in rpm, torques in N·m,
/// angles in degrees (+ turns right), times in seconds.
class VDK_CarControllerV3 : public Component,
                            public DashboardSource,
                            public CarEngineSettings,
                            public CarGearboxSettings,
                            public CarBrakeSettings,
                            public CarAntiRollSettings,
                            public CarStanceSettings,
                            public CarAssistSettings,
                            public CarDriverInputs,
                            public CarDrivetrainState,
                            public CarChassisState {
public:
    // The bases' fields are reachable under their own names: a setup writes
    // `car.engineTorque`, the dashboard reads `car.currentGear`.

    // --- references (set on the car's template) ---
    const CarSpecs* carSpecs = nullptr;               ///< Gear count and torque curve.
    CarTuningController* tuningController = nullptr;  ///< Applies a setup to this controller.
    VisualTuningController* visualTuningController = nullptr;  ///< Paints body and rims; null on undrawn cars.
    WheelsTuningController* wheelsTuningController = nullptr;  ///< Builds rims and tyres; null on undrawn cars.
    CaliperRotator* caliperRotator = nullptr;                  ///< Moves the brake parts; null on undrawn cars.
    Rigidbody* rigid = nullptr;                       ///< The car body; found at activation.
    CarWheel* FrontLeftWheelCollider = nullptr;       ///< The wheel named "FL" when not set.
    CarWheel* FrontRightWheelCollider = nullptr;      ///< The wheel named "FR" when not set.
    CarWheel* RearLeftWheelCollider = nullptr;        ///< "RL"; its radius drives the gear maths.
    CarWheel* RearRightWheelCollider = nullptr;       ///< "RR".
    std::vector<CarWheel*> allWheelColliders;         ///< Every wheel under the car, collected at activation.
    CarEffects* effects = nullptr;  ///< Sparks, sounds, lights and interior; found at activation.

    // --- who drives ---
    bool SelfDrive = false;  ///< A bot drives: automatic gearbox, no manual shifting.
    bool IsAiCar = false;    ///< Set by the spawner for the opponent; the controller does not read it.
    bool IsStartingLineHandbrakeOn = false;  ///< Holds the handbrake at 1 every frame while set.
    /// Called at the end of every physics step when set.
    std::function<void()> OnAfterFixedUpdate;

    // --- views ---
    /// Steering-wheel model inside the car (optional); rolls with the wheels.
    Transform* SteeringWheel = nullptr;
    /// The race camera shows the car from inside (the touch controls recolour for it).
    bool interiorView = false;

    // --- lifecycle ---
    /// Forward speed given when placed (m/s, + forward). The spawner's; typically 0..30.
    float SpawnVelocity = 0.0f;
    /// Relative speed (m/s) below which a collision is ignored. Typically 3.
    float minimumCollisionForce = 3.0f;
    int carCollidersLayer = 8;              ///< Layer of the wheel objects and the body colliders (8: cars).
    GameObject* collidersHolder = nullptr;  ///< Parent of the body colliders.
    bool enableCarTransparent = true;       ///< Whether the visuals may move to the see-through layer.
    GameObject* CarBody = nullptr;  ///< Its transforms are collected at activation into `CarBodyObjects`.
    std::vector<Transform*> CarBodyObjects;  ///< Every transform under `CarBody`, for the see-through layer.
    GameObject* WheelTransformsHolder = nullptr;  ///< Parent of the four wheel model holders.
    GameObject* BrakesHolder = nullptr;           ///< Parent of the brake models.
    Transform* CameraRotationCenter = nullptr;    ///< Camera pivot between the axles, made on demand.
    Transform* COM = nullptr;                     ///< Centre-of-mass marker.
    RaceCamera* carCamera = nullptr;              ///< The scene's race camera, found at activation.
    /// Optional observers: a collision that counts (past `minimumCollisionForce`), its end, and
    /// entering and leaving a trigger.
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
    static float LinearCutoff(float inputValue, float cutoffStart, float cutoffEnd, float multStart,
                              float multEnd);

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

    /// The handling in force (built-in defaults when none is set).
    const HandlingModeSettings& Handling() const;
    float WheelRadius() const;      ///< m, of the rear-left wheel; 0 without one.
    float ForwardVelocity() const;  ///< m/s along the car's forward axis (+ forward).

private:
    friend class CarDrivetrain;  // the automatic gearbox starts gear changes

    /// The pedals, gearbox mode and shift state the effective pedal values are worked out from.
    CarDrivetrain::PedalState Pedals() const;

    void ReadInputs(float dt);
    void ChangeGear(int gear);
    Routine ChangeGearRoutine(int gear);
    Routine StartEngineRoutine();
    Routine PlacingRoutine();
    void ApplyWheelRequests();
    CarWheel* FindWheel(const char* name) const;

    bool canControl_ = false;
    bool limitCarJumping_ = false;
    bool activated_ = false;
    Notification<>::Id gearUpSubscription_ = 0;
    Notification<>::Id gearDownSubscription_ = 0;
    bool subscribed_ = false;
};

}  // namespace sr
