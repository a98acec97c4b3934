/*
 * Drives one car through a scripted test without a window and reports what was measured.
 * RunSimDrive checks the request, prepares the car's record and the handling settings, and creates
 * a SimDriveRun, which owns the engine, the physics world and the car. Settle lets the car come to
 * rest unmeasured; Run then plays one script, which sets the pedals and calls Frame again and
 * again. Frame advances the simulation by one step and updates the shared peaks, timers and speed
 * trace, which Run copies into the result at the end. The last two functions turn a result into
 * JSON or readable text.
 */
#include "scenes/SimDrive.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "car/CarCatalogue.h"
#include "car/CarSetupState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/VehicleSettingsScope.h"
#include "scenes/CarBodySway.h"
#include "scenes/CarResources.h"
#include "tuning/CarTuningController.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/InputListener.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {

// Times in a run are sums of this value, so it has to equal the time that one RunFrames(1)
// simulates. Fifty frames make one second.
constexpr float kFrameSeconds = 0.02f;
constexpr float kSettleSeconds = 2.5f;  // engine start (1 s) and the car settling on its springs
// The road spans z from -300 to 13700 and the car starts at z = 0, which leaves room behind it for
// the reverse script.
constexpr float kRoadLength = 14000.0f;
constexpr float kRoadWidth = 600.0f;
constexpr float kRoadStartZ = -300.0f;

// Lays a strip of 141 rows with two vertices each, 100 m apart, which gives 140 segments of two
// triangles.
void BuildFlatRoad(Scene& scene) {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    const float segment = 100.0f;
    const int rows = static_cast<int>(kRoadLength / segment) + 1;
    for (int i = 0; i < rows; ++i) {
        const float z = kRoadStartZ + segment * static_cast<float>(i);
        vertices.push_back({-0.5f * kRoadWidth, 0.0f, z});
        vertices.push_back({0.5f * kRoadWidth, 0.0f, z});
    }
    for (int i = 0; i + 1 < rows; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i);
        // For row i, a and a + 1 are its left and right vertices, a + 2 and a + 3 those of the
        // next row. In this order the cross product of the edges points up for both triangles;
        // swapping two indices would turn one of them to face down.
        indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    GameObject& road = scene.CreateGameObject("Road");
    road.SetLayer(PhysicsLayers::kRoad);
    road.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
}

// Brings an angle from 0..360 into -180..180. A lean of 2 degrees to the other side arrives as 358
// and becomes -2; without this the largest roll would read 358.
float SignedRoll(const Quaternion& rotation) {
    float roll = math::EulerAngles(rotation).z;
    if (roll > 180.0f) roll -= 360.0f;
    return roll;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// One scripted drive: the world, the car, the driver's pedals and what is measured.
class SimDriveRun {
public:
    // The shared vehicle settings are filled in before the car exists, and the road is there
    // before the car is set above it.
    SimDriveRun(const CarSpecs& specs, const CarData& record, const SimDriveOptions& options,
                const HandlingModeSettings& handling)
        : options_(options), engine_(EngineOptions{options.seed}), world_(engine_), handling_(handling) {
        VehicleSettings& settings = VehicleSettings::Instance();
        settings.useAutomaticGear = !options.manualGearbox;
        // Points at the run's own copy, not at the constructor's argument, so the settings stay
        // valid as long as the run does.
        settings.activeHandlingModeSettings = &handling_;

        Scene& scene = engine_.scenes().activeScene();
        BuildFlatRoad(scene);
        GameObject& listenerObject = scene.CreateGameObject("InputListener");
        listener_ = &listenerObject.AddComponent<InputListener>();

        record_ = record;
        setup_ = std::make_unique<CarSetupState>(specs, record_);
        // Starts 5 cm higher than the wheel radius, for example at 0.38 for a radius of 0.33; the
        // car drops onto its springs during Settle.
        const float height = specs.BodyShape.wheelRadius + 0.05f;
        GameObject& car = CarResources::Build(specs, scene, Vector3(0.0f, height, 0.0f), Quaternion(1, 0, 0, 0));
        car_ = car.GetComponent<VDK_CarControllerV3>();
        body_ = car.GetComponent<Rigidbody>();
        car.GetComponent<CarTuningController>()->TuningStageLoad(record_, *setup_, true);
        car_->SetCanControl(true);
        car_->KillOrStartEngine();
        car_->SpawnVelocity = 0.0f;
        car_->StartCarPlacing();
        // Created last because it needs the springs from the specs. Settle does not step it, so
        // the lean starts from its initial state when the script begins.
        sway_.emplace(CarBodySway::SpringsOf(specs, CarResources::ChassisFor(specs)));
    }

    ~SimDriveRun() {
        // The listener and the car go with the engine's scenes before the world does.
        engine_.scenes().UnloadAll();
    }

    const CarSetupState& setup() const { return *setup_; }

    // Runs the engine directly instead of through Frame, so that the clock, the peaks and the
    // speed trace still stand at zero when the script starts.
    void Settle() {
        SetPedals(0.0f, 0.0f);
        for (float t = 0.0f; t < kSettleSeconds; t += kFrameSeconds) engine_.RunFrames(1);
        // Taken after settling, so that gear or direction changes while the engine starts are not
        // counted.
        lastGear_ = car_->currentGear;
        lastDirection_ = car_->direction;
    }

    // The scripts write their own figures into the result (braking distance, steering lock,
    // reverse). The shared ones are copied afterwards, because Steer clears some of them on the
    // way.
    void Run(SimDriveResult& result) {
        switch (options_.script) {
            case SimDriveScript::Launch: Launch(result); break;
            case SimDriveScript::Brake: Brake(result); break;
            case SimDriveScript::Steer: Steer(result); break;
            case SimDriveScript::Reverse: Reverse(result); break;
        }
        result.timeTo100Kmh = timeTo100_;
        result.topSpeedKmh = topSpeed_;
        result.topSpeedAt = topSpeedAt_;
        result.gearChanges = gearChanges_;
        result.peakLateralG = peakLateralG_;
        result.maxAbsRollDeg = maxRoll_;
        result.maxAbsBodyRollDeg = maxBodyRoll_;
        result.longestWheelLockSeconds = longestLock_;
        result.lowestForwardSpeedKmh = lowestSpeed_;
        result.maxYawRateDps = maxYawRate_;
        result.peakEngineRpm = peakRpm_;
        result.finite = finite_;
        result.simulatedSteps = steps_;
    }

private:
    // Signed along the car's nose, so backing at 10 m/s gives -36 km/h. SpeedKmh gives 36 for the
    // same motion and also counts sideways sliding.
    float ForwardKmh() const { return glm::dot(body_->velocity(), car_->transform().forward()) * 3.6f; }
    float SpeedKmh() const { return math::Magnitude(body_->velocity()) * 3.6f; }

    // Sets each control anew: a call without `steer` centres the wheel, and the handbrake is
    // released.
    void SetPedals(float throttle, float brake, float steer = 0.0f) {
        listener_->SetThrottle(throttle);
        listener_->SetBrake(brake);
        listener_->SetSteer(steer);
        listener_->SetHandbrake(0.0f);
    }

    /// One frame of driving and measuring.
    void Frame() {
        // The engine moves first, so the values read below belong to the time that time_ shows
        // after its step.
        engine_.RunFrames(1);
        ++steps_;
        time_ += kFrameSeconds;
        const float forward = ForwardKmh();
        // Being empty marks the first crossing; falling below 100 and passing it again changes
        // nothing.
        if (!timeTo100_ && forward >= 100.0f) timeTo100_ = time_;
        if (forward > topSpeed_) topSpeed_ = forward;
        lowestSpeed_ = std::min(lowestSpeed_, forward);
        // Entry i belongs to the time (i + 1) * kFrameSeconds; FinishTopSpeed relies on one entry
        // per frame.
        speedTrace_.push_back(forward);
        peakLateralG_ = std::max(peakLateralG_, std::fabs(car_->GetLocalGForce().x) / 9.81f);
        const float roll = SignedRoll(car_->transform().rotation());
        maxRoll_ = std::max(maxRoll_, std::fabs(roll));
        sway_->Step(car_->GetLocalGForce(), kFrameSeconds);
        // Both lean the roof the same way for the same sign (the body's lean is measured in the chassis).
        maxBodyRoll_ = std::max(maxBodyRoll_, std::fabs(roll + sway_->rollDeg()));
        maxYawRate_ = std::max(maxYawRate_, std::fabs(body_->angularVelocity().y) * math::kRad2Deg);
        peakRpm_ = std::max(peakRpm_, car_->engineRPM);
        // A frame in which both gear and direction change counts as one change.
        if (car_->currentGear != lastGear_ || car_->direction != lastDirection_) ++gearChanges_;
        lastGear_ = car_->currentGear;
        lastDirection_ = car_->direction;
        // Once false it stays false. The peaks cannot show a NaN: std::max and std::min keep their
        // first argument when a comparison with NaN fails, so the old peak would simply remain.
        finite_ = finite_ && Finite(car_->transform().position()) && Finite(body_->velocity()) &&
                  Finite(body_->angularVelocity()) && std::isfinite(car_->engineRPM);
        TrackWheelLock();
    }

    // Keeps one timer for each wheel and remembers the longest unbroken lock of a single wheel.
    // Locked for 15 frames, free for one and locked for 10 more gives 0.3 s, not 0.5 s.
    void TrackWheelLock() {
        const std::array<CarWheel*, 4> wheels = {car_->FrontLeftWheelCollider, car_->FrontRightWheelCollider,
                                                 car_->RearLeftWheelCollider, car_->RearRightWheelCollider};
        // Below walking pace slip says little about a lock, so the timers are cleared. The speed
        // has no sign here, so sliding sideways or backwards counts as moving.
        const bool moving = SpeedKmh() > 5.0f;
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const bool locked = moving && wheels[i] != nullptr && wheels[i]->wheelForwardSlip() < -0.9f;
            lockTime_[i] = locked ? lockTime_[i] + kFrameSeconds : 0.0f;
            longestLock_ = std::max(longestLock_, lockTime_[i]);
        }
    }

    // Finds the first frame within 1 km/h of the top, because a car creeps up on its top speed and
    // the exact peak would come late. With a top of 180.4, the first entry of at least 179.4 at
    // index 1499 gives 1500 * 0.02 = 30 s.
    void FinishTopSpeed() {
        for (std::size_t i = 0; i < speedTrace_.size(); ++i) {
            if (speedTrace_[i] >= topSpeed_ - 1.0f) {
                topSpeedAt_ = static_cast<float>(i + 1) * kFrameSeconds;
                return;
            }
        }
    }

    void Launch(SimDriveResult&) {
        // The small tolerance in the loop keeps a sum of frame times that lands a hair under the
        // limit from costing one more frame.
        SetPedals(1.0f, 0.0f);
        while (time_ < options_.launchSeconds - 1e-4f) Frame();
        FinishTopSpeed();
    }

    void Brake(SimDriveResult& result) {
        SetPedals(1.0f, 0.0f);
        while (ForwardKmh() < 100.0f && time_ < 60.0f) Frame();
        FinishTopSpeed();
        // A car that cannot reach 100 km/h within 60 s ends here, and the braking distance stays
        // empty.
        if (ForwardKmh() < 100.0f) return;
        // Measured from the first frame at or above 100 km/h, so the braking starts at 100 or
        // slightly more.
        const Vector3 start = car_->transform().position();
        SetPedals(0.0f, 1.0f);
        const float brakeStart = time_;
        while (SpeedKmh() > 0.3f && time_ - brakeStart < 20.0f) Frame();
        Vector3 travelled = car_->transform().position() - start;
        // Leaves out the change in height as the car dives on its springs; what remains is the
        // straight distance over the ground.
        travelled.y = 0.0f;
        result.brakingDistance100 = math::Magnitude(travelled);
    }

    // Sets the pedals for the next frame from the present speed. For a target of 75 the throttle
    // is full up to 71, half at 73 and zero from 75; the brake begins above 79, is half at 81 and
    // full from 83. The gap between them keeps the two pedals from fighting each other.
    void HoldSpeed(float target, float steer) {
        const float v = ForwardKmh();
        const float throttle = math::Clamp01((target - v) * 0.25f);
        const float brake = math::Clamp01((v - target - 4.0f) * 0.25f);
        SetPedals(throttle, brake, steer);
    }

    void Steer(SimDriveResult& result) {
        const float target = options_.steerSpeedKmh;
        // Seconds spent without a break within 2 km/h of the target. One frame outside sets it
        // back to zero, and the turn begins after two seconds or when the 60 s are up.
        float steady = 0.0f;
        while (steady < 2.0f && time_ < 60.0f) {
            HoldSpeed(target, 0.0f);
            Frame();
            steady = std::fabs(ForwardKmh() - target) < 2.0f ? steady + kFrameSeconds : 0.0f;
        }
        FinishTopSpeed();
        peakLateralG_ = 0.0f;  // the turn is what is measured
        maxRoll_ = 0.0f;
        maxBodyRoll_ = 0.0f;
        // Read before the wheel is turned, while the car still has its approach speed; the turn
        // itself can slow it.
        result.steerLockDeg = car_->steerAngle;
        const float turnStart = time_;
        while (time_ - turnStart < 10.0f) {
            // Called anew for each frame, since the tyres cost speed in the turn and the throttle
            // has to follow.
            HoldSpeed(target, 1.0f);
            Frame();
        }
    }

    void Reverse(SimDriveResult& result) {
        SetPedals(0.0f, 0.0f);
        // Half a second at rest with free pedals before reverse is asked for.
        for (int i = 0; i < 25; ++i) Frame();
        // Taken after the pause, so the time until reverse engages does not include it.
        const float start = time_;
        if (options_.manualGearbox) {
            listener_->GearDown();
        } else {
            SetPedals(0.0f, 1.0f);
        }
        while (car_->direction != -1 && time_ - start < 5.0f) Frame();
        // Reverse did not engage within 5 s: reverseEngagedAt stays empty and returnedToForward
        // false.
        if (car_->direction != -1) return;
        result.reverseEngagedAt = time_ - start;
        // Backwards for five seconds: the brake pedal in automatic, the throttle in manual.
        if (options_.manualGearbox) {
            SetPedals(1.0f, 0.0f);
        } else {
            SetPedals(0.0f, 1.0f);
        }
        const float backStart = time_;
        while (time_ - backStart < 5.0f) Frame();
        // Back to forward: release in automatic; stop and shift up in manual.
        if (options_.manualGearbox) {
            // In manual the brake pedal stops the car. The limit of 20 s counts from backStart, so
            // about 15 s of it are left after backing for five.
            SetPedals(0.0f, 1.0f);
            while (SpeedKmh() > 0.5f && time_ - backStart < 20.0f) Frame();
            // The brake is released before shifting up, and the loop below then waits with free
            // pedals.
            SetPedals(0.0f, 0.0f);
            listener_->GearUp();
        } else {
            // In reverse the throttle pedal brakes; forward comes back once the car has
            // (almost) stopped with the brake pedal released.
            SetPedals(1.0f, 0.0f);
        }
        // Direction alone is not enough for the wait: it ends when the car is in forward and no
        // gear change is still under way.
        const float returnStart = time_;
        while ((car_->direction != 1 || car_->changingGear) && time_ - returnStart < 10.0f) Frame();
        SetPedals(0.0f, 0.0f);
        result.returnedToForward = car_->direction == 1 && !car_->changingGear;
    }

    SimDriveOptions options_;
    // The order matters: world_ is built from engine_, and members are destroyed in reverse, so
    // world_ goes first. That is why the destructor unloads the scenes before either of them.
    Engine engine_;
    PhysicsWorld world_;
    HandlingModeSettings handling_;
    CarData record_;
    std::unique_ptr<CarSetupState> setup_;
    InputListener* listener_ = nullptr;
    VDK_CarControllerV3* car_ = nullptr;
    Rigidbody* body_ = nullptr;

    float time_ = 0.0f;
    int steps_ = 0;
    std::optional<float> timeTo100_;
    float topSpeed_ = 0.0f;
    float topSpeedAt_ = 0.0f;
    std::vector<float> speedTrace_;
    // Begins at zero like the top speed, so a run that never rolls backwards reports 0.
    float lowestSpeed_ = 0.0f;
    float peakLateralG_ = 0.0f;
    float maxRoll_ = 0.0f;
    float maxBodyRoll_ = 0.0f;
    std::optional<CarBodySway> sway_;  ///< the drawn body's lean, as the car's visuals step it
    float maxYawRate_ = 0.0f;
    float peakRpm_ = 0.0f;
    int gearChanges_ = 0;
    int lastGear_ = 0;
    int lastDirection_ = 1;
    // In the same wheel order as the array in TrackWheelLock: front left, front right, rear left,
    // rear right.
    std::array<float, 4> lockTime_{};
    float longestLock_ = 0.0f;
    bool finite_ = true;
};

// Rounds before formatting so that halves go away from zero: 7.25 with one decimal gives 72.5,
// then 73 and "7.3", where formatting alone would print 7.2.
std::string Rounded(float value, int decimals) {
    const float scale = std::pow(10.0f, static_cast<float>(decimals));
    return fmt::format("{:.{}f}", std::round(value * scale) / scale, decimals);
}

}  // namespace

// The match is exact, including case; another name gives an empty optional, not a default script.
std::optional<SimDriveScript> ParseSimDriveScript(std::string_view name) {
    if (name == "launch") return SimDriveScript::Launch;
    if (name == "brake") return SimDriveScript::Brake;
    if (name == "steer") return SimDriveScript::Steer;
    if (name == "reverse") return SimDriveScript::Reverse;
    return std::nullopt;
}

// These names have to agree with the parser's, and SimDriveResultText compares against "steer" and
// "reverse" to choose its lines.
std::string_view SimDriveScriptName(SimDriveScript script) {
    switch (script) {
        case SimDriveScript::Launch: return "launch";
        case SimDriveScript::Brake: return "brake";
        case SimDriveScript::Steer: return "steer";
        case SimDriveScript::Reverse: return "reverse";
    }
    return "launch";
}

// On failure `result` is left as it was, because it is reset after the last check.
bool RunSimDrive(const CarCatalogue& catalogue, const SimDriveOptions& options, SimDriveResult& result,
                 std::string& error) {
    const CarSpecs* specs = catalogue.carList.FindCarSpecs(options.carId);
    if (specs == nullptr) {
        error = "unknown car id '" + options.carId + "'";
        return false;
    }
    if (options.stage < 0 || options.stage > 3) {
        error = "stage must be 0..3";
        return false;
    }
    CarData record;
    // A car without a default record goes on with a default CarData, which then gets its id and
    // stages here.
    if (const CarData* authored = catalogue.defaultCars.Find(options.carId)) record = *authored;
    record.carId = options.carId;
    record.engineStage = record.boostStage = record.gearboxStage = options.stage;
    record.weightStage = record.brakesStage = record.suspensionStage = options.stage;

    // A handling file that does not load stops the drive: built-in handling would drive differently.
    HandlingModeSettings handling;
    if (!handling.Load(ResourceLoader(), HandlingModeSettings::PlayerAssetFile, error)) return false;

    // SimDriveRun writes to the shared VehicleSettings, including a pointer to its own member.
    // Locals end in reverse order, so this scope opens before the run and closes after it is gone.
    VehicleSettingsScope settingsScope;
    SimDriveRun run(*specs, record, options, handling);
    result = SimDriveResult{};
    result.car = options.carId;
    result.stage = options.stage;
    result.script = std::string(SimDriveScriptName(options.script));
    // Read after the constructor has passed the setup through TuningStageLoad.
    result.weightKg = run.setup().Weight;
    result.peakPowerHp = run.setup().PeakPower;
    result.speedLimitKmh = run.setup().SpeedLimit;
    result.performanceRating = run.setup().PerformanceRating;
    run.Settle();
    run.Run(result);
    return true;
}

std::string SimDriveResultJson(const SimDriveResult& r) {
    nlohmann::ordered_json j;
    // Three decimals, rounded in double so the text shows no float noise.
    auto number = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    // A value not reached is written as null instead of being left out, so the same keys appear
    // for each script.
    auto optional = [&](const std::optional<float>& v) {
        return v ? nlohmann::ordered_json(number(*v)) : nlohmann::ordered_json(nullptr);
    };
    j["car"] = r.car;
    j["stage"] = r.stage;
    j["script"] = r.script;
    j["weight_kg"] = r.weightKg;
    j["peak_power_hp"] = r.peakPowerHp;
    j["speed_limit_kmh"] = r.speedLimitKmh;
    j["performance_rating"] = r.performanceRating;
    j["time_to_100_kmh_s"] = optional(r.timeTo100Kmh);
    j["top_speed_kmh"] = number(r.topSpeedKmh);
    j["top_speed_at_s"] = number(r.topSpeedAt);
    j["gear_changes"] = r.gearChanges;
    j["braking_distance_100_m"] = optional(r.brakingDistance100);
    j["peak_lateral_g"] = number(r.peakLateralG);
    j["max_abs_roll_deg"] = number(r.maxAbsRollDeg);
    j["max_abs_body_roll_deg"] = number(r.maxAbsBodyRollDeg);
    j["longest_wheel_lock_s"] = number(r.longestWheelLockSeconds);
    j["steer_lock_deg"] = number(r.steerLockDeg);
    j["reverse_engaged_at_s"] = optional(r.reverseEngagedAt);
    j["lowest_forward_speed_kmh"] = number(r.lowestForwardSpeedKmh);
    j["returned_to_forward"] = r.returnedToForward;
    j["max_yaw_rate_dps"] = number(r.maxYawRateDps);
    j["peak_engine_rpm"] = number(r.peakEngineRpm);
    // The JSON library writes NaN as null, so this flag is what tells a broken run from a figure
    // that was not reached.
    j["finite"] = r.finite;
    return j.dump();
}

std::string SimDriveResultText(const SimDriveResult& r) {
    std::string text;
    text += fmt::format("car {} at stage {}: {} kg, {} hp, limit {} km/h, PR {}\n", r.car, r.stage, r.weightKg,
                        r.peakPowerHp, r.speedLimitKmh, r.performanceRating);
    text += fmt::format("script {}: top speed {} km/h after {} s, {} gear changes\n", r.script,
                        Rounded(r.topSpeedKmh, 1), Rounded(r.topSpeedAt, 2), r.gearChanges);
    text += "0-100 km/h: " + (r.timeTo100Kmh ? Rounded(*r.timeTo100Kmh, 2) + " s" : std::string("not reached")) + "\n";
    // Shown when a distance exists, which takes the brake script and a car that got to 100 km/h.
    if (r.brakingDistance100) text += "braking 100-0 km/h: " + Rounded(*r.brakingDistance100, 1) + " m\n";
    if (r.script == "steer") text += "steering lock at the held speed: " + Rounded(r.steerLockDeg, 2) + " deg\n";
    if (r.script == "reverse") {
        text += "reverse engaged after: " +
                (r.reverseEngagedAt ? Rounded(*r.reverseEngagedAt, 2) + " s" : std::string("never")) +
                fmt::format(", lowest speed {} km/h, back in forward: {}\n", Rounded(r.lowestForwardSpeedKmh, 1),
                            r.returnedToForward ? "yes" : "no");
    }
    text += fmt::format("peak lateral {} g, largest roll {} deg (body on its springs {} deg), longest wheel lock {} s{}\n",
                        Rounded(r.peakLateralG, 2), Rounded(r.maxAbsRollDeg, 1), Rounded(r.maxAbsBodyRollDeg, 1),
                        Rounded(r.longestWheelLockSeconds, 2),
                        r.finite ? "" : ", NON-FINITE STATE");
    return text;
}

}  // namespace sr
