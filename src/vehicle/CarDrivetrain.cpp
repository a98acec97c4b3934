/*
 * Turns pedals, wheel speeds and the gear into drive torque, brake torque and body drag. The first
 * part is pure arithmetic on plain values; the Run functions at the end copy the controller's
 * fields into input structs, call that arithmetic and write the results back. The controller
 * therefore carries all state between calls: RunClutch works with the body speed RunEngine stored
 * last, and RunEngine with the clutch RunClutch stored last. RunGearbox needs the gear tables that
 * GenerateGearTable lays out, and refreshes the slip averages before it decides on a shift.
 */
#include "vehicle/CarDrivetrain.h"

#include <algorithm>
#include <cmath>

#include "car/CarEngineTorquePreset.h"
#include "car/CarSpecs.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

using math::Clamp;
using math::Clamp01;
using math::MoveTowards;

namespace {
constexpr float kMsToKmh = 3.6f;
// A road car backs up at 20 to 40 km/h at most: its reverse gear is about as
// short as first, and in reverse the engine is held well below its limit.
constexpr float kReverseShareOfFirst = 0.45f;
constexpr float kSlowestReverse = 25.0f;
constexpr float kFastestReverse = 40.0f;
constexpr float kReverseFadeStart = 0.85f;  ///< share of the reverse speed where the drive starts to fade

bool MapsPedalsForAutomatic(const CarDrivetrain::PedalState& p) { return p.automaticGear && !p.semiAutomaticGear; }

// Wheel rpm at a road speed: km/h to metres per minute over the circumference.
float WheelRpmAtSpeed(float speedKmh, float wheelRadius) {
    // The factor is 1000 / 60. At 100 km/h a wheel of 0.3 m radius turns 1666.67 / 1.885 = about
    // 884 times a minute.
    return speedKmh * 16.666666f / (wheelRadius * 6.2831855f);
}
}  // namespace

float CarDrivetrain::EffectiveThrottle(const PedalState& p) {
    if (p.fuelInput <= 0.25f) return 0.0f;
    // A gear change or a rev cut takes the throttle away whichever pedal is driving, so this test
    // comes before the pedals are swapped.
    if (p.changingGear || p.cutGas) return 0.0f;
    float value = p.gasInput;
    if (MapsPedalsForAutomatic(p) && p.direction == -1) value = p.brakeInput;
    return Clamp01(value);
}

float CarDrivetrain::EffectiveBrake(const PedalState& p) {
    float value = p.brakeInput;
    if (MapsPedalsForAutomatic(p)) {
        if (p.cutGas) return 0.0f;
        value = p.direction == -1 ? p.gasInput : p.brakeInput;
    }
    return Clamp01(value);
}

float CarDrivetrain::LinearCutoff(float inputValue, float cutoffStart, float cutoffEnd, float multStart,
                                  float multEnd) {
    // These two tests also protect the division: whatever gets past them lies between start and
    // end, so the span is above zero. Equal start and end simply make a step from one value to the
    // other.
    if (inputValue < cutoffStart) return multStart;
    if (inputValue >= cutoffEnd) return multEnd;
    const float span = cutoffEnd - cutoffStart;
    return multStart + (multEnd - multStart) * ((inputValue - cutoffStart) / span);
}

float CarDrivetrain::DrivenWheelRpm(float rearLeftRpm, float rearRightRpm) {
    // Rear wheels at -200 and -100 rpm give 200. If they turn in opposite directions, say 100 and
    // -50, the result is 50; if one stands still while the other turns forward, it is zero.
    if (rearLeftRpm > 0.0f && rearRightRpm > 0.0f) return std::max(rearLeftRpm, rearRightRpm);
    return -std::min(rearLeftRpm, rearRightRpm);
}

float CarDrivetrain::SoftCut(float rpmFraction) {
    // Halfway through the fade, at 0.975 of the limit, the cut is 0.5; at the limit it is 1 and
    // EngineStep is left with no torque.
    if (rpmFraction < kSoftCutStart) return 0.0f;
    return std::min((rpmFraction - kSoftCutStart) / (1.0f - kSoftCutStart), 1.0f);
}

CarDrivetrain::EngineOutput CarDrivetrain::EngineStep(const EngineInput& in) {
    EngineOutput out;
    // A speed multiplier of 0 counts as 1, which keeps the divisions by it defined here, in
    // WheelDriveTorque and in AutomaticShift.
    const float speedMult = in.externalSpeedMult != 0.0f ? in.externalSpeedMult : 1.0f;
    // Raising the limit to at least the idle speed keeps the bounds of the clamps below in order,
    // even with a setup whose maximum is under its minimum.
    const float limit = std::max(in.maxEngineRPM, in.minEngineRPM);
    // A ratio of 8 with the wheels at 500 rpm asks for 4000 rpm, 0.571 of a 7000 rpm limit. A
    // standing car asks for idle speed, never less.
    out.coupledRpm = Clamp(in.gearRatio * in.wheelRpm / speedMult, in.minEngineRPM, limit);
    const float fraction = limit > 0.0f ? out.coupledRpm / limit : 0.0f;
    out.engineRawRPM01 = Clamp01(fraction);

    const float curve = in.torqueCurve != nullptr ? in.torqueCurve->Evaluate(out.engineRawRPM01) : 0.0f;
    // The inertia compensation is added to the peak torque before scaling, so throttle, soft cut
    // and curve act on it too. A peak of 400 with a gearRatioQ of 1 and a compensation of 150
    // gives 550 at full throttle where the curve and the multiplier are 1.
    out.torque = in.externalTorqueMult * in.throttle * (1.0f - SoftCut(fraction)) * curve *
                 (in.engineTorque * in.gearRatioQ + in.rotationInertiaCompensation);

    const float targetRpm = Clamp(in.throttle * limit, in.minEngineRPM, limit);
    // The engine revs up at a rate set by its own torque and falls back at one that grows with its
    // speed. At half the limit the fall rate is 210, which an inertia of 1.4 turns into 15000 rpm
    // per second, or 300 rpm in a 0.02 s step. The choice between the two looks at the coupled
    // speed, not the current engine speed.
    const float rate = out.coupledRpm < targetRpm ? out.torque : 20.0f + 380.0f * std::max(fraction, 0.0f);
    const float inertia = in.engineInertia > 0.0f ? in.engineInertia : 1.0f;
    // The step is held at zero or more because a negative torque would otherwise give MoveTowards
    // a negative distance.
    out.freeRpm = MoveTowards(in.engineRPM, targetRpm, std::max(rate, 0.0f) * (100.0f / inertia) * in.dt);

    // A closed clutch (0) follows the wheels and an open one (1) the free-revving engine. The
    // follow rate then limits the change to 400 rpm in a 0.02 s step, so a gear change cannot make
    // the engine speed jump.
    const float blend = out.coupledRpm + (out.freeRpm - out.coupledRpm) * Clamp01(in.clutch);
    out.engineRPM = MoveTowards(in.engineRPM, blend, kEngineFollowRate * in.dt);
    // An engine running ahead of its wheels (clutch slipping) multiplies its torque.
    out.spinRatio = (out.coupledRpm > 0.0f && out.coupledRpm < out.freeRpm) ? out.freeRpm / out.coupledRpm : 1.0f;
    return out;
}

float CarDrivetrain::ReverseDriveShare(float reverseKmh, float reverseSpeed) {
    // Written as a negated comparison so that NaN is refused along with zero and negative speeds;
    // past it the fade below has a width above zero.
    if (!(reverseSpeed > 0.0f)) return 0.0f;
    const float fadeStart = kReverseFadeStart * reverseSpeed;
    if (reverseKmh <= fadeStart) return 1.0f;
    // With a reverse speed of 40 the fade starts at 34, so 37 km/h backwards leaves (40 - 37) / 6
    // = 0.5 of the drive.
    return Clamp01((reverseSpeed - reverseKmh) / (reverseSpeed - fadeStart));
}

float CarDrivetrain::WheelDriveTorque(const EngineOutput& engine, float gearRatio, float externalSpeedMult) {
    const float speedMult = externalSpeedMult != 0.0f ? externalSpeedMult : 1.0f;
    // Dividing by the speed multiplier matches EngineStep, which divides the coupled speed by it:
    // both see the same effective gear. An engine torque of 550 through a ratio of 8 gives each
    // wheel 2200 when the multiplier and the spin ratio are 1.
    return 0.5f * engine.spinRatio * engine.torque * gearRatio / speedMult;
}

float CarDrivetrain::PredictedAcceleration(const EngineOutput& engine, float gearRatio, float wheelRadius) {
    if (wheelRadius <= 0.0f) return 0.0f;
    return engine.spinRatio * engine.torque * gearRatio / (2500.0f * wheelRadius);
}

float CarDrivetrain::TractionMultiplier(float forwardSpeedKmh, float engineRawRPM01,
                                        const HandlingModeSettings& handling) {
    // Backward speeds are negative here and clamp to 0, which gives reverse the launch value. At
    // 15 km/h the share is 0.5, so a handling value of 2 yields 10 + 0.5 * (2 - 10) = 6.
    const float s = Clamp01((forwardSpeedKmh - 10.0f) / 10.0f);
    const float t = LinearCutoff(engineRawRPM01, handling.TCSRPMStart, handling.TCSRPMEnd, handling.TCSValStart,
                                 handling.TCSValEnd);
    return kLaunchTractionMultiplier + s * (t - kLaunchTractionMultiplier);
}

float CarDrivetrain::ClutchedMotorTorque(float torque, float clutch) {
    // A quarter-open clutch passes 1500 of 2000. A negative torque becomes 0, so no engine braking
    // reaches the wheel this way.
    return Clamp((1.0f - clutch) * torque, 0.0f, 1000000.0f);
}

bool CarDrivetrain::ReversePermission(bool previous, bool autoReverse, float effectiveBrake, float speedKmh,
                                      float forwardVelocity) {
    // The order of the tests matters. Braking from speed withdraws the permission, and it stays
    // withdrawn while the pedal is held down to a stop; the driver has to release the brake below
    // 5 km/h to get it back. The body speed is in km/h, but the forward velocity is in m/s.
    if (autoReverse) return true;
    if (effectiveBrake < 0.1f && speedKmh < 5.0f) return true;
    if (effectiveBrake > 0.0f && forwardVelocity > 1.0f) return false;
    return previous;
}

bool CarDrivetrain::RevCut(bool cutGas, bool useRevLimiter, float engineRPM, float maxEngineRPM) {
    // With a limit of 7000 the cut starts at 7350 and lasts until the engine is below 7000. In
    // between the previous value stands, which stops the cut from flickering on and off each
    // frame.
    if (useRevLimiter && engineRPM >= kHardCutFactor * maxEngineRPM) return true;
    if (engineRPM < maxEngineRPM) return false;
    return cutGas;
}

float CarDrivetrain::IdleInput(bool engineRunning, float engineRPM, float minEngineRPM) {
    if (!engineRunning) return 0.0f;
    if (minEngineRPM <= 0.0f) return 0.0f;
    const float quotient = engineRPM / minEngineRPM;
    if (quotient < 0.0f) return 1.0f;
    return 1.0f - std::min(quotient, 1.0f);
}

float CarDrivetrain::ClutchStep(const ClutchInput& in) {
    float clutch = in.clutch;
    if (!in.cutGas) {
        if (in.speedKmh <= 10.0f) {
            const float v = in.rearWheelSpeedKmh;
            // At full throttle the clutch aims for 0.2 with the rear wheels at rest, 0.1 at 5 km/h
            // and 0 from 10 km/h, so the engine can slip ahead of the wheels at launch. Without
            // throttle the target is 1, fully open.
            const float engagement = v < 0.0f ? 0.8f : 0.8f + 0.2f * std::min(v / 10.0f, 1.0f);
            const float target = 1.0f - std::min(std::fabs(in.throttle), 1.0f) * engagement;
            // Capping the share at 1 keeps a long frame from overshooting the target. From 0.02 s
            // on this branch reaches it in one frame, while the one for higher speeds covers a
            // fifth of the way in that time.
            clutch += (target - clutch) * std::min(50.0f * in.dt, 1.0f);
        } else {
            const float target = in.changingGear ? 1.0f : 0.0f;
            clutch += (target - clutch) * std::min(10.0f * in.dt, 1.0f);
        }
    }
    // Comes after the smoothing so that a rev cut or the handbrake opens the clutch at once
    // instead of easing it open.
    if (in.cutGas || in.handbrake >= 0.1f) clutch = 1.0f;
    return Clamp01(clutch);
}

float CarDrivetrain::GearRatioForSpeed(float maxEngineRPM, float topSpeedKmh, float gearSpeedKmh,
                                       float wheelRadius) {
    // The top speed cancels out, because wheel rpm is proportional to road speed; what remains is
    // the rev limit over the wheel rpm at the gear's speed. For 7000 rpm, 100 km/h and a 0.3 m
    // wheel that is about 7.92.
    return maxEngineRPM / WheelRpmAtSpeed(topSpeedKmh, wheelRadius) * (topSpeedKmh / gearSpeedKmh);
}

bool CarDrivetrain::GenerateGearTable(int gearCount, float maxEngineRPM, float maxSpeed, float wheelRadius,
                                      GearTable& table) {
    // All inputs are checked before the first write, which is what leaves the caller's table
    // intact on failure. The negated comparisons refuse NaN as well.
    if (gearCount <= 0 || !(maxEngineRPM > 0.0f) || !(maxSpeed > 0.0f) || !(wheelRadius > 0.0f)) return false;
    const float top = maxSpeed / 0.95f;
    table.gearRatioQ = std::pow(8000.0f / maxEngineRPM, 0.2f);
    table.gearRatios.assign(static_cast<std::size_t>(gearCount), 0.0f);
    table.gearSpeeds.assign(static_cast<std::size_t>(gearCount), 0.0f);
    for (int i = 0; i < gearCount; ++i) {
        // A maximum speed of 190 gives a top of 200, and five gears then reach the limit at 60,
        // 95, 130, 165 and 200 km/h. The single gear is handled apart because the spacing divides
        // by the gear count less one.
        const float speed =
            gearCount == 1 ? top : 0.3f * top + 0.7f * top / static_cast<float>(gearCount - 1) * static_cast<float>(i);
        table.gearSpeeds[static_cast<std::size_t>(i)] = speed;
        table.gearRatios[static_cast<std::size_t>(i)] = GearRatioForSpeed(maxEngineRPM, top, speed, wheelRadius);
    }
    // Has to follow the loop, as it reads first gear's speed. A first gear of 60 km/h gives 27
    // backwards; one of 50 would give 22.5 and is raised to 25.
    table.reverseSpeed = std::clamp(kReverseShareOfFirst * table.gearSpeeds.front(), kSlowestReverse, kFastestReverse);
    return true;
}

CarDrivetrain::ShiftDecision CarDrivetrain::AutomaticShift(const ShiftInput& in, const HandlingModeSettings& h) {
    ShiftDecision decision;
    // Without tables or with a gear outside them the answer is to stay. The range check also
    // covers the table reads below, including the one for the next gear.
    if (in.gearRatios == nullptr || in.gearSpeeds == nullptr || in.currentGear < 0 ||
        in.currentGear >= in.totalGears) {
        return decision;
    }
    const float speedMult = in.externalSpeedMult != 0.0f ? in.externalSpeedMult : 1.0f;
    const bool driftShiftTimePassed = in.secondsSinceShift > h.GearBoxDriftShiftTime;
    const float gearSpeed = in.gearSpeeds[in.currentGear];

    if (in.currentGear < in.totalGears - 1) {
        const float driveForce =
            (in.engineTorque * in.gearRatioQ + 150.0f) * in.gearRatios[in.currentGear + 1] / speedMult;
        // Despite the names both sides are wheel torques, since the grip side is multiplied by the
        // wheel radius. A 1200 kg car on 0.3 m wheels with a handling ratio of 1 has a limit of
        // about 2472; 550 through a next gear of 5 makes 2750 and counts as driftable, through a
        // gear of 4 only 2200.
        const float tractionLimit =
            in.bodyMass * 0.5f * 9.81f * 1.4f * in.wheelRadius * h.GearBoxUpshiftTractionForceRatio;
        decision.isNextGearDriftable = driveForce > tractionLimit;
        // Reaching the shift speed is enough by itself; the waiting time since the last shift
        // holds back just the drift upshift and the downshift.
        const bool pastShiftSpeed = in.zSpeed > speedMult * gearSpeed * h.GearBoxUpshiftSpeedRatio;
        // Sliding with the wheels spinning: the next gear still breaks traction, so take it.
        const bool driftUpshift = driftShiftTimePassed && in.wheelSpinSpeedRatio > h.GearBoxUpshiftForwardSlipSpeed &&
                                  in.avgSidewaysSlip > h.GearBoxUpshiftSidewaysSlip &&
                                  in.avgForwardSlip > h.GearBoxUpshiftForwardSlip && decision.isNextGearDriftable;
        if (pastShiftSpeed || driftUpshift) decision.shift = 1;
    }

    // Uses the higher of body and rear wheel speed, so spinning wheels put off a downshift even
    // when the car itself is slow.
    const bool slow = in.maxZSpeedWheelSpin < gearSpeed * h.GearBoxDownshiftSpeedRatio * speedMult;
    const bool gripping = in.avgSidewaysSlip < h.GearBoxDownshiftSidewaysSlip ||
                          in.avgForwardSlip < h.GearBoxDownshiftForwardSlip;
    // Decided last, so a downshift replaces an upshift chosen above. Gear 0 is left out because
    // one below it is -1, the value RunGearbox passes to ChangeGear for reverse.
    if (driftShiftTimePassed && in.currentGear >= 1 && slow && gripping) decision.shift = -1;
    return decision;
}

float CarDrivetrain::AbsBrakeTorque(float brake, float forwardSlip, bool absEnabled, float absThreshold,
                                    float handbrakeInput, bool& absActive) {
    if (!absEnabled || handbrakeInput > 0.1f) return brake;
    // A brake torque of 1 or more clamps to 1, so in practice the slip alone is held against the
    // threshold: a torque of 2000 at a slip of 0.4 is released when the threshold is 0.35.
    if (Clamp01(brake) * std::fabs(forwardSlip) >= absThreshold) {
        absActive = true;
        return 0.0f;
    }
    absActive = false;
    return brake;
}

float CarDrivetrain::OffThrottleDrag(float driftAngleDeg, float throttle, float handbrake,
                                     const HandlingModeSettings& h) {
    // Half the angle goes into the sine so that the share keeps rising up to 180 degrees, where
    // the car travels backwards. A drift of 60 degrees gives 0.5, midway between the two drag
    // settings.
    const float sideways = Clamp01(std::sin(std::fabs(driftAngleDeg) * 0.5f * math::kDeg2Rad));
    // The pedal pressed further decides: a throttle of 0.25 without handbrake leaves 0.75 of the
    // drag.
    const float offPedals = std::min(Clamp01(1.0f - throttle), Clamp01(1.0f - handbrake));
    return math::Lerp(h.DragOffThrottleForward, h.DragOffThrottleSideways, sideways) * offPedals;
}

// ---------------------------------------------------------------- the controller's steps

void CarDrivetrain::UpdateSlipAverages(VDK_CarControllerV3& car) {
    // With either rear wheel absent no sample is taken and the averages keep their last values.
    if (car.RearLeftWheelCollider == nullptr || car.RearRightWheelCollider == nullptr) return;
    const auto index = static_cast<std::size_t>(car.slipArraysIteraor);
    const float forward = std::max(car.RearLeftWheelCollider->wheelForwardSlip(),
                                   car.RearRightWheelCollider->wheelForwardSlip());
    const float sideways = std::max(car.RearLeftWheelCollider->wheelSidewaysSlip(),
                                    car.RearRightWheelCollider->wheelSidewaysSlip());
    const float wheelSpeed =
        0.5f * (car.RearLeftWheelCollider->wheelRPMToSpeed() + car.RearRightWheelCollider->wheelRPMToSpeed());
    // Running sums: the new sample in, the one it replaces out (doubles keep the
    // sums exact enough over a whole race).
    car.slipSums[0] += static_cast<double>(forward) - car.avgForwardSlip[index];
    // Each sum must stay equal to the total of its ring, so the old sample is subtracted before
    // its slot is overwritten below. Code that clears or refills a ring has to set its sum to
    // match.
    car.slipSums[1] += static_cast<double>(sideways) - car.avgSidewaysSlip[index];
    car.slipSums[2] += static_cast<double>(wheelSpeed) - car.avgWheelSpeed[index];
    car.avgForwardSlip[index] = forward;
    car.avgSidewaysSlip[index] = sideways;
    car.avgWheelSpeed[index] = wheelSpeed;
    car.slipArraysIteraor = (car.slipArraysIteraor + 1) % CarDrivetrainState::kSlipSamples;
    car.avgForwardSlipVal = static_cast<float>(car.slipSums[0] / CarDrivetrainState::kSlipSamples);
    car.avgSidewaysSlipVal = static_cast<float>(car.slipSums[1] / CarDrivetrainState::kSlipSamples);
    car.avgWheelSpeedVal = static_cast<float>(car.slipSums[2] / CarDrivetrainState::kSlipSamples);
}

void CarDrivetrain::RunGearbox(VDK_CarControllerV3& car) {
    const HandlingModeSettings& h = car.Handling();
    // Goes first because the wheel spin values and the shift decision below use the averages it
    // refreshes.
    UpdateSlipAverages(car);
    const float now = car.engine().time().unscaledTime();
    car.timeToNextShift =
        math::Clamp(h.GearBoxDriftShiftTime - (now - car.timeOfPrevShift), 0.0f, h.GearBoxDriftShiftTime);

    const float forward = car.ForwardVelocity();
    const bool automaticPedals = car.automaticGear() && !car.semiAutomaticGear;
    // Reads the raw pedals, as the effective brake changes meaning once the car is in reverse. The
    // wide gap between 0.9 to enter reverse and 0.1 to leave it keeps a half-pressed pedal from
    // switching back and forth.
    if (car.brakeInput > 0.9f && forward < 1.0f && car.canGoReverseNow && automaticPedals &&
        !car.changingGear && car.direction != -1) {
        car.ChangeGear(-1);
    } else if (car.brakeInput < 0.1f && forward > -1.0f && car.direction == -1 && !car.changingGear &&
               automaticPedals) {
        car.ChangeGear(0);
    }

    car.zSpeed = forward * kMsToKmh;
    car.MaxZSpeedWheelSpin = std::max(car.zSpeed, car.avgWheelSpeedVal);
    // No wheel speed yet (standing start): no spin to speak of.
    car.wheelSpinSpeedRatio = car.avgWheelSpeedVal != 0.0f ? car.zSpeed / car.avgWheelSpeedVal : 0.0f;

    // Speeds and wheel spin above are kept current for every kind of gearbox; from here on only
    // the automatic one proceeds, so isNextGearDriftable holds its last value for the others.
    if (!automaticPedals || car.changingGear || car.gearRatios.empty()) return;
    CarDrivetrain::ShiftInput in;
    in.currentGear = car.currentGear;
    // The smaller count keeps the gear index inside the ratio table; the speed table must be at
    // least as long, as GenerateGearTable makes it.
    in.totalGears = std::min(car.totalGears, static_cast<int>(car.gearRatios.size()));
    in.gearRatios = car.gearRatios.data();
    in.gearSpeeds = car.gearSpeeds.data();
    in.engineTorque = car.engineTorque;
    in.gearRatioQ = car.gearRatioQ;
    in.externalSpeedMult = car.ExternalSpeedMult;
    // Without a body the mass of 0 makes the traction limit zero, so any positive drive force
    // counts as driftable.
    in.bodyMass = car.rigid != nullptr ? car.rigid->mass() : 0.0f;
    in.wheelRadius = car.WheelRadius();
    in.zSpeed = car.zSpeed;
    in.maxZSpeedWheelSpin = car.MaxZSpeedWheelSpin;
    in.wheelSpinSpeedRatio = car.wheelSpinSpeedRatio;
    in.avgForwardSlip = car.avgForwardSlipVal;
    in.avgSidewaysSlip = car.avgSidewaysSlipVal;
    in.secondsSinceShift = now - car.timeOfPrevShift;
    const CarDrivetrain::ShiftDecision decision = CarDrivetrain::AutomaticShift(in, h);
    car.isNextGearDriftable = decision.isNextGearDriftable;
    if (decision.shift != 0) car.ChangeGear(car.currentGear + decision.shift);
}

void CarDrivetrain::RunClutch(VDK_CarControllerV3& car, float dt) {
    car.idleInput = CarDrivetrain::IdleInput(car.engineRunning, car.engineRPM, car.minEngineRPM);
    CarDrivetrain::ClutchInput in;
    in.clutch = car.clutchInput;
    in.speedKmh = car.speed;
    if (car.RearLeftWheelCollider != nullptr && car.RearRightWheelCollider != nullptr) {
        in.rearWheelSpeedKmh = 0.5f * (car.RearLeftWheelCollider->wheelRPMToSpeed() +
                                       car.RearRightWheelCollider->wheelRPMToSpeed());
    }
    in.throttle = car._gasInput();
    in.handbrake = car.handbrakeInput;
    in.changingGear = car.changingGear;
    in.cutGas = car.cutGas;
    in.dt = dt;
    car.clutchInput = CarDrivetrain::ClutchStep(in);
}

void CarDrivetrain::RunEngine(VDK_CarControllerV3& car, float dt) {
    const HandlingModeSettings& h = car.Handling();
    // Total speed in any direction, so a sideways slide counts, unlike the signed forward speed
    // below. The rigid body must be set before this step runs.
    car.speed = math::Magnitude(car.rigid->velocity()) * kMsToKmh;
    const float forwardVelocity = car.ForwardVelocity();
    const float forwardKmh = forwardVelocity * kMsToKmh;
    const bool hasGear = car.currentGear >= 0 && car.currentGear < static_cast<int>(car.gearRatios.size());
    // A gear outside the table gets a ratio of 0: the engine sees idle speed from the wheels and
    // no drive torque comes out.
    const float ratio = hasGear ? car.gearRatios[static_cast<std::size_t>(car.currentGear)] : 0.0f;
    const float throttle = car._gasInput();

    CarDrivetrain::EngineInput in;
    in.throttle = throttle;
    if (car.RearLeftWheelCollider != nullptr && car.RearRightWheelCollider != nullptr) {
        in.wheelRpm = CarDrivetrain::DrivenWheelRpm(car.RearLeftWheelCollider->rpm(),
                                                    car.RearRightWheelCollider->rpm());
    }
    in.gearRatio = ratio;
    in.externalSpeedMult = car.ExternalSpeedMult;
    in.externalTorqueMult = car.ExternalTorqueMult;
    in.minEngineRPM = car.minEngineRPM;
    in.maxEngineRPM = car.maxEngineRPM;
    in.engineTorque = car.engineTorque;
    in.gearRatioQ = car.gearRatioQ;
    in.rotationInertiaCompensation = h.RotationInertiaCompensation;
    in.engineInertia = car.engineInertia;
    in.engineRPM = car.engineRPM;
    in.clutch = car.clutchInput;
    in.dt = dt;
    in.torqueCurve = car.carSpecs != nullptr ? car.carSpecs->EnginePreset.get() : nullptr;
    CarDrivetrain::EngineOutput out = CarDrivetrain::EngineStep(in);
    // Applied after EngineStep, so the fade weakens the drive without touching the engine speed
    // already worked out. The minus sign makes backward speed positive.
    if (car.direction == -1) out.torque *= CarDrivetrain::ReverseDriveShare(-forwardKmh, car.reverseSpeed);
    car.engineRawRPM01 = out.engineRawRPM01;
    car.engineRPM = out.engineRPM;
    // With the helper forces off the engine rests at its minimum speed. Clearing the torque here,
    // before the prediction below, makes that value 0 too.
    if (!car.HelperForcesEnabled) {
        car.engineRPM = car.minEngineRPM;
        out.torque = 0.0f;
        out.spinRatio = 1.0f;
    }

    // Passes in its own last value, since between the thresholds the earlier decision has to
    // stand.
    car.canGoReverseNow =
        CarDrivetrain::ReversePermission(car.canGoReverseNow, VehicleSettings::Instance().autoReverse,
                                         car._brakeInput(), car.speed, forwardVelocity);
    car.PredictedAcceleration = CarDrivetrain::PredictedAcceleration(out, ratio, car.WheelRadius());

    if (car.HelperForcesEnabled) {
        const float multiplier = CarDrivetrain::TractionMultiplier(forwardKmh, car.engineRawRPM01, h);
        const float wheelTorque = CarDrivetrain::WheelDriveTorque(out, ratio, car.ExternalSpeedMult);
        if (car.RearLeftWheelCollider != nullptr)
            car.ApplyMotorTorque(*car.RearLeftWheelCollider, wheelTorque, multiplier);
        if (car.RearRightWheelCollider != nullptr)
            car.ApplyMotorTorque(*car.RearRightWheelCollider, wheelTorque, multiplier);
        car.rigid->SetDrag(
            CarDrivetrain::OffThrottleDrag(car.rawDriftAngle, throttle, car.handbrakeInput, h));
    } else {
        // Clears the drag explicitly; otherwise the body would keep the value from the last step
        // with helper forces on.
        car.rigid->SetDrag(0.0f);
    }
}

void CarDrivetrain::RunBraking(VDK_CarControllerV3& car) {
    if (car.handbrakeInput > 0.1f) {
        const float torque = car.handbrakeInput * car.brakeTorque;
        if (car.RearLeftWheelCollider != nullptr) car.ApplyBrakeTorque(*car.RearLeftWheelCollider, torque);
        if (car.RearRightWheelCollider != nullptr) car.ApplyBrakeTorque(*car.RearRightWheelCollider, torque);
        return;
    }
    const float brake = car._brakeInput();
    // Each wheel gets its axle's full share, not half of it. With brakeFR at 0.6, a brake torque
    // of 3000 and a half-pressed pedal, each front wheel is asked for 900 and each rear wheel for
    // 600.
    const float front = car.brakeFR * car.brakeTorque * brake;
    const float rear = (1.0f - car.brakeFR) * car.brakeTorque * brake;
    if (car.FrontLeftWheelCollider != nullptr) car.ApplyBrakeTorque(*car.FrontLeftWheelCollider, front);
    if (car.FrontRightWheelCollider != nullptr) car.ApplyBrakeTorque(*car.FrontRightWheelCollider, front);
    if (car.RearLeftWheelCollider != nullptr) car.ApplyBrakeTorque(*car.RearLeftWheelCollider, rear);
    if (car.RearRightWheelCollider != nullptr) car.ApplyBrakeTorque(*car.RearRightWheelCollider, rear);
}

}  // namespace sr
