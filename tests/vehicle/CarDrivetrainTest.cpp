/*
 * Checks the CarDrivetrain calculations on hand-made inputs, without a scene or a physics step.
 * State that carries over from one step to the next is held by the caller, so the loops write the
 * returned engine speed or clutch value back into the input and run until it settles.
 * GenerateGearTable supplies the ratios and speeds that ShiftAt hands to the automatic gearbox
 * tests. Throughout, a clutch value of 0 is closed and 1 is open, and gear indices start at 0.
 */
#include "vehicle/CarDrivetrain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "car/CarEngineTorquePreset.h"
#include "vehicle/HandlingModeSettings.h"

namespace sr {
namespace {

using Pedals = CarDrivetrain::PedalState;

// One row of the pedal table: the raw pedals, then the throttle and brake expected after mapping.
struct PedalCase {
    const char* name;
    Pedals pedals;
    float throttle;
    float brake;
};

// Builds the pedals of a running engine. The flags for a gear change and a rev cut keep their
// defaults, so a test sets just the one it studies.
Pedals Running(float gas, float brake, int direction, bool automatic, bool semi = false) {
    Pedals p;
    p.gasInput = gas;
    p.brakeInput = brake;
    p.fuelInput = 1.0f;
    p.direction = direction;
    p.automaticGear = automatic;
    p.semiAutomaticGear = semi;
    return p;
}

TEST(CarDrivetrainPedals, MapPedalsByGearboxAndDirection) {
    Pedals noFuel = Running(1.0f, 0.5f, 1, true);
    // Fuel at 0.25 already counts as engine off: the throttle goes to zero while the brake still
    // works.
    noFuel.fuelInput = 0.25f;
    Pedals shifting = Running(1.0f, 0.5f, 1, true);
    shifting.changingGear = true;
    Pedals cut = Running(1.0f, 0.5f, 1, true);
    cut.cutGas = true;
    // The same cut as above with a manual gearbox, because the two differ: automatic drops the
    // brake too, manual keeps it at 0.5.
    Pedals cutManual = Running(1.0f, 0.5f, 1, false);
    cutManual.cutGas = true;
    Pedals tooMuch = Running(1.7f, 2.0f, 1, false);
    // Automatic reverse swaps the pedals, so 0.8 gas and 0.3 brake become 0.3 throttle and 0.8
    // brake. The semi-automatic flag wins over the automatic one and stops that swap.
    const PedalCase cases[] = {
        {"automatic forwards", Running(0.8f, 0.3f, 1, true), 0.8f, 0.3f},
        {"automatic reverse swaps the pedals", Running(0.8f, 0.3f, -1, true), 0.3f, 0.8f},
        {"manual reverse keeps them", Running(0.8f, 0.3f, -1, false), 0.8f, 0.3f},
        {"semi-automatic behaves as manual", Running(0.8f, 0.3f, -1, true, true), 0.8f, 0.3f},
        {"engine off gives no throttle", noFuel, 0.0f, 0.5f},
        {"no throttle while changing gear", shifting, 0.0f, 0.5f},
        {"rev cut in automatic drops both", cut, 0.0f, 0.0f},
        {"rev cut in manual keeps the brake", cutManual, 0.0f, 0.5f},
        {"values are clamped", tooMuch, 1.0f, 1.0f},
    };
    for (const PedalCase& c : cases) {
        EXPECT_FLOAT_EQ(CarDrivetrain::EffectiveThrottle(c.pedals), c.throttle) << c.name;
        EXPECT_FLOAT_EQ(CarDrivetrain::EffectiveBrake(c.pedals), c.brake) << c.name;
    }
}

TEST(CarDrivetrainGears, SpreadsGearsFromThirtyPercentToTopSpeed) {
    CarDrivetrain::GearTable table;
    ASSERT_TRUE(CarDrivetrain::GenerateGearTable(6, 7000.0f, 190.0f, 0.3f, table));
    // The last gear aims above the top speed: 190 / 0.95 = 200 km/h. First gear takes 30 % of
    // that, 60, and the rest follow in equal steps of (200 - 60) / 5 = 28.
    const float expected[] = {60.0f, 88.0f, 116.0f, 144.0f, 172.0f, 200.0f};
    ASSERT_EQ(table.gearSpeeds.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(table.gearSpeeds[i], expected[i], 1e-3f) << "gear " << i;
        // Each gear brings the engine to its limit exactly at its gear speed.
        const float wheelRpm = table.gearSpeeds[i] * 16.666666f / (0.3f * 6.2831855f);
        // The factor 16.666666 turns km/h into metres per minute, and dividing by the tyre's
        // circumference gives wheel rpm. At 60 km/h with a 0.3 m radius that is about 530.5 rpm,
        // so first gear's ratio is about 13.2.
        EXPECT_NEAR(table.gearRatios[i] * wheelRpm, 7000.0f, 0.5f) << "gear " << i;
    }
    EXPECT_NEAR(table.gearRatioQ, std::pow(8000.0f / 7000.0f, 0.2f), 1e-6f);
    EXPECT_GT(table.gearRatios[0], table.gearRatios[5]);
}

TEST(CarDrivetrainGears, ReversePullsToUnderHalfFirstGearBetweenTwentyFiveAndFortyKmh) {
    struct Case {
        float topSpeed;
        float reverseSpeed;
    };
    // First gear reaches 30 % of the top speed over 0.95; reverse pulls to 45 % of that, kept to 25..40 km/h.
    for (const Case c : {Case{150.0f, 25.0f}, Case{190.0f, 27.0f}, Case{250.0f, 35.526f}, Case{350.0f, 40.0f}}) {
        CarDrivetrain::GearTable table;
        ASSERT_TRUE(CarDrivetrain::GenerateGearTable(6, 7000.0f, c.topSpeed, 0.3f, table));
        // For 150 km/h the rule gives 150 / 0.95 * 0.3 * 0.45 = 21.3, raised to 25. For 190 and
        // 250 it gives 27 and 35.526, inside the range. For 350 it gives 49.7, lowered to 40.
        EXPECT_NEAR(table.reverseSpeed, c.reverseSpeed, 0.01f) << "top speed " << c.topSpeed;
    }
}

TEST(CarDrivetrainGears, ReverseDriveFadesOverTheLastFifteenPercentOfItsSpeed) {
    struct Case {
        float reverseKmh;
        float share;
    };
    // With a reverse speed of 30 the fade starts at 0.85 * 30 = 25.5 and ends at 30, so 27.75 is
    // halfway and gets 0.5. A negative speed means the car still rolls forwards and gets full
    // drive.
    for (const Case c : {Case{0.0f, 1.0f}, Case{-5.0f, 1.0f}, Case{25.5f, 1.0f}, Case{27.75f, 0.5f}, Case{30.0f, 0.0f},
                         Case{45.0f, 0.0f}}) {
        EXPECT_NEAR(CarDrivetrain::ReverseDriveShare(c.reverseKmh, 30.0f), c.share, 1e-4f) << c.reverseKmh << " km/h";
    }
    EXPECT_EQ(CarDrivetrain::ReverseDriveShare(10.0f, 0.0f), 0.0f);  // no reverse gear: no drive
}

TEST(CarDrivetrainGears, RefusesTablesItCannotBuild) {
    CarDrivetrain::GearTable table;
    // A marker value that shows whether a refused call has touched the caller's table. A zero gear
    // count, engine limit or wheel radius must each leave it alone.
    table.gearRatios = {9.0f};
    EXPECT_FALSE(CarDrivetrain::GenerateGearTable(0, 7000.0f, 190.0f, 0.3f, table));
    EXPECT_FALSE(CarDrivetrain::GenerateGearTable(5, 0.0f, 190.0f, 0.3f, table));
    EXPECT_FALSE(CarDrivetrain::GenerateGearTable(5, 7000.0f, 190.0f, 0.0f, table));
    EXPECT_EQ(table.gearRatios, std::vector<float>{9.0f});

    // One gear has no steps to spread, so a division by the gear count minus one must not happen;
    // the single gear takes the full 200 km/h.
    ASSERT_TRUE(CarDrivetrain::GenerateGearTable(1, 7000.0f, 190.0f, 0.3f, table));
    EXPECT_NEAR(table.gearSpeeds[0], 200.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(table.gearRatios[0]));
}

// A torque curve of 1 at both ends, so the expected torques depend on the other inputs and not on
// the curve's shape.
CarEngineTorquePreset FlatCurve() { return CarEngineTorquePreset("flat", {{0.0f, 1.0f}, {1.0f, 1.0f}}); }

TEST(CarDrivetrainEngine, CoupledEngineFollowsTheWheelsAndNeverPassesTheLimit) {
    const CarEngineTorquePreset curve = FlatCurve();
    CarDrivetrain::EngineInput in;
    in.throttle = 1.0f;
    in.gearRatio = 10.0f;
    in.minEngineRPM = 800.0f;
    in.maxEngineRPM = 7000.0f;
    in.engineTorque = 200.0f;
    in.torqueCurve = &curve;
    in.clutch = 0.0f;
    for (float wheelRpm : {0.0f, 300.0f, 690.0f, 2000.0f}) {
        in.wheelRpm = wheelRpm;
        in.engineRPM = 800.0f;
        // Each step moves the engine part of the way, so its speed is fed back until it has caught
        // up with the wheels.
        for (int i = 0; i < 100; ++i) in.engineRPM = CarDrivetrain::EngineStep(in).engineRPM;
        // With a ratio of 10, wheel speeds of 300 and 690 ask for 3000 and 6900 rpm. At 0 the
        // engine is held at its idle of 800, and at 2000 the 20000 asked for is cut to 7000.
        const float coupled = std::clamp(10.0f * wheelRpm, 800.0f, 7000.0f);
        EXPECT_NEAR(in.engineRPM, coupled, 1e-2f) << "wheel rpm " << wheelRpm;
        EXPECT_LE(in.engineRPM, 7000.0f);
    }
}

TEST(CarDrivetrainEngine, SoftCutFadesTorqueOverTheLastFivePercent) {
    const CarEngineTorquePreset curve = FlatCurve();
    CarDrivetrain::EngineInput in;
    in.throttle = 1.0f;
    // A ratio of 1 lets the wheel rpm stand for the engine rpm at which the torque is judged.
    in.gearRatio = 1.0f;
    in.maxEngineRPM = 8000.0f;
    in.engineTorque = 300.0f;
    in.torqueCurve = &curve;
    in.wheelRpm = 0.9f * 8000.0f;
    const float full = CarDrivetrain::EngineStep(in).torque;
    EXPECT_FLOAT_EQ(full, 300.0f * 1.0f + 150.0f);  // gearRatioQ 1 here
    // The fade runs from 0.95 * 8000 = 7600 to 8000 rpm. The first sample, 7200, lies below it;
    // 7800 is halfway and gives half of 450, or 225; at 8000 nothing is left.
    in.wheelRpm = 0.975f * 8000.0f;
    EXPECT_NEAR(CarDrivetrain::EngineStep(in).torque, 0.5f * full, 0.5f);
    in.wheelRpm = 8000.0f;
    EXPECT_FLOAT_EQ(CarDrivetrain::EngineStep(in).torque, 0.0f);
}

TEST(CarDrivetrainEngine, OpenClutchRevsFreelyAndMultipliesTorque) {
    const CarEngineTorquePreset curve = FlatCurve();
    CarDrivetrain::EngineInput in;
    in.throttle = 1.0f;
    in.gearRatio = 10.0f;
    in.maxEngineRPM = 7000.0f;
    in.engineTorque = 200.0f;
    in.torqueCurve = &curve;
    in.wheelRpm = 100.0f;  // coupled 1000 rpm
    // With the clutch open the wheels no longer hold the engine at their 1000 rpm, so it climbs to
    // its limit.
    in.clutch = 1.0f;
    in.engineRPM = 800.0f;
    CarDrivetrain::EngineOutput out;
    for (int i = 0; i < 200; ++i) {
        out = CarDrivetrain::EngineStep(in);
        in.engineRPM = out.engineRPM;
    }
    EXPECT_NEAR(out.engineRPM, 7000.0f, 1.0f);
    // The spin ratio is engine speed over coupled speed, 7000 / 1000 = 7. The wheel torque below
    // scales with it: half of 7 times the gear ratio of 10, so 35 times the engine torque.
    EXPECT_NEAR(out.spinRatio, 7.0f, 0.01f);
    EXPECT_NEAR(CarDrivetrain::WheelDriveTorque(out, 10.0f, 1.0f), 0.5f * 7.0f * out.torque * 10.0f, 1.0f);
}

TEST(CarDrivetrainEngine, WheelRpmReadsReverseAsPositive) {
    EXPECT_FLOAT_EQ(CarDrivetrain::DrivenWheelRpm(100.0f, 120.0f), 120.0f);
    EXPECT_FLOAT_EQ(CarDrivetrain::DrivenWheelRpm(-100.0f, -120.0f), 120.0f);
    // The expected values fit one rule: the first wheel's sign is applied to both and the larger
    // result wins. Here -50 and 100 become 50 and -100, giving 50. A first wheel at rest gives 0
    // even while the second turns at 100.
    EXPECT_FLOAT_EQ(CarDrivetrain::DrivenWheelRpm(-50.0f, 100.0f), 50.0f);
    EXPECT_FLOAT_EQ(CarDrivetrain::DrivenWheelRpm(0.0f, 100.0f), 0.0f);
}

TEST(CarDrivetrainClutch, StandingStartSlipsThenClosesByTenKmh) {
    CarDrivetrain::ClutchInput in;
    in.throttle = 1.0f;
    in.dt = 0.02f;
    for (int frame = 0; frame < 5; ++frame) in.clutch = CarDrivetrain::ClutchStep(in);
    // The bracket is the closed share of the clutch, rising from 0.8 at rest to 1 at 10 km/h. The
    // clutch settles at one minus it: 0.2 at rest, 0.1 at 5 km/h and 0 at 12.
    EXPECT_NEAR(in.clutch, 0.2f, 0.01f);
    in.rearWheelSpeedKmh = 5.0f;
    for (int frame = 0; frame < 5; ++frame) in.clutch = CarDrivetrain::ClutchStep(in);
    EXPECT_NEAR(in.clutch, 0.1f, 0.01f);
    in.rearWheelSpeedKmh = 12.0f;
    for (int frame = 0; frame < 5; ++frame) in.clutch = CarDrivetrain::ClutchStep(in);
    EXPECT_NEAR(in.clutch, 0.0f, 0.01f);
    in.rearWheelSpeedKmh = -3.0f;  // rolling back: the bracket stays at 0.8
    for (int frame = 0; frame < 5; ++frame) in.clutch = CarDrivetrain::ClutchStep(in);
    EXPECT_NEAR(in.clutch, 0.2f, 0.01f);
}

TEST(CarDrivetrainClutch, OpensForGearChangesHandbrakeAndRevCut) {
    CarDrivetrain::ClutchInput in;
    in.speedKmh = 50.0f;
    in.changingGear = true;
    // A gear change opens the clutch gradually, hence the many steps; the handbrake and the rev
    // cut further down open it fully in a single step.
    for (int frame = 0; frame < 30; ++frame) in.clutch = CarDrivetrain::ClutchStep(in);
    EXPECT_GT(in.clutch, 0.95f);
    in.changingGear = false;
    for (int frame = 0; frame < 30; ++frame) in.clutch = CarDrivetrain::ClutchStep(in);
    EXPECT_LT(in.clutch, 0.05f);

    in.handbrake = 0.1f;
    EXPECT_FLOAT_EQ(CarDrivetrain::ClutchStep(in), 1.0f);
    in.handbrake = 0.0f;
    // Starting from a closed clutch leaves the rev cut as the one thing that can open it here.
    in.clutch = 0.0f;
    in.cutGas = true;
    EXPECT_FLOAT_EQ(CarDrivetrain::ClutchStep(in), 1.0f);
}

TEST(CarDrivetrainLimits, RevCutEngagesAtFivePercentOverAndReleasesBelowTheLimit) {
    EXPECT_FALSE(CarDrivetrain::RevCut(false, true, 7300.0f, 7000.0f));
    // The threshold is inclusive: 1.05 * 7000 = 7350. Between 7000 and 7350 the previous value,
    // the first argument, is kept, so the cut does not flicker on and off around the limit.
    EXPECT_TRUE(CarDrivetrain::RevCut(false, true, 7350.0f, 7000.0f));
    EXPECT_TRUE(CarDrivetrain::RevCut(true, true, 7100.0f, 7000.0f));    // keeps its value between
    EXPECT_FALSE(CarDrivetrain::RevCut(false, true, 7100.0f, 7000.0f));
    EXPECT_FALSE(CarDrivetrain::RevCut(true, true, 6999.0f, 7000.0f));
    EXPECT_FALSE(CarDrivetrain::RevCut(false, false, 9000.0f, 7000.0f));  // limiter off
}

TEST(CarDrivetrainLimits, TractionMultiplierIsTenUntilTenKmhAndTheRpmValueFromTwenty) {
    const HandlingModeSettings h;
    EXPECT_FLOAT_EQ(CarDrivetrain::TractionMultiplier(5.0f, 0.5f, h), 10.0f);
    // Rolling backwards counts as below 10 km/h, however fast.
    EXPECT_FLOAT_EQ(CarDrivetrain::TractionMultiplier(-30.0f, 0.5f, h), 10.0f);
    EXPECT_FLOAT_EQ(CarDrivetrain::TractionMultiplier(25.0f, 0.5f, h), 1.5f);
    EXPECT_NEAR(CarDrivetrain::TractionMultiplier(25.0f, 0.99f, h), 0.9f, 1e-5f);
    // Between 10 and 20 km/h the two values are blended: at 15, halfway from 10 to 1.5 is 5.75.
    EXPECT_NEAR(CarDrivetrain::TractionMultiplier(15.0f, 0.5f, h), 5.75f, 1e-5f);
    // 0.7875 is the midpoint of 0.625 and 0.95, so the result is the midpoint of 1.5 and 0.9.
    EXPECT_NEAR(CarDrivetrain::LinearCutoff(0.7875f, 0.625f, 0.95f, 1.5f, 0.9f), 1.2f, 1e-5f);
}

TEST(CarDrivetrainLimits, MotorTorqueThroughTheClutchIsNeverNegative) {
    // The torque is scaled by one minus the clutch value: 400 * 0.75 = 300. The result is held
    // between 0 and 1e6.
    EXPECT_FLOAT_EQ(CarDrivetrain::ClutchedMotorTorque(400.0f, 0.25f), 300.0f);
    EXPECT_FLOAT_EQ(CarDrivetrain::ClutchedMotorTorque(-400.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CarDrivetrain::ClutchedMotorTorque(5e6f, 0.0f), 1e6f);
}

TEST(CarDrivetrainBrakes, AbsReleasesSlippingWheelsUnlessTheHandbrakeIsPulled) {
    // The flag is an output that carries over from call to call, so the order of these checks
    // matters.
    bool abs = false;
    EXPECT_FLOAT_EQ(CarDrivetrain::AbsBrakeTorque(1300.0f, -0.2f, true, 0.35f, 0.0f, abs), 1300.0f);
    EXPECT_FALSE(abs);
    // A slip equal to the limit already releases the brake. The slip is negative under braking, so
    // its size is what counts.
    EXPECT_FLOAT_EQ(CarDrivetrain::AbsBrakeTorque(1300.0f, -0.35f, true, 0.35f, 0.0f, abs), 0.0f);
    EXPECT_TRUE(abs);
    EXPECT_FLOAT_EQ(CarDrivetrain::AbsBrakeTorque(1300.0f, -0.9f, true, 0.35f, 0.5f, abs), 1300.0f);
    EXPECT_TRUE(abs);  // untouched while the handbrake is in charge
    EXPECT_FLOAT_EQ(CarDrivetrain::AbsBrakeTorque(1300.0f, -0.9f, false, 0.35f, 0.0f, abs), 1300.0f);
    // A small torque is weighted by its own size (below 1 N·m).
    EXPECT_FLOAT_EQ(CarDrivetrain::AbsBrakeTorque(0.5f, -0.5f, true, 0.35f, 0.0f, abs), 0.5f);
}

TEST(CarDrivetrainBrakes, ReversePermissionNeedsAStopWithTheBrakeReleased) {
    EXPECT_TRUE(CarDrivetrain::ReversePermission(false, false, 0.0f, 3.0f, 0.5f));
    EXPECT_FALSE(CarDrivetrain::ReversePermission(false, false, 1.0f, 3.0f, 0.5f));  // brake held: unchanged
    // Same stop with the brake held as above, but permission was already given; the previous value
    // passes through, which is what lets a driver press the brake to start reversing.
    EXPECT_TRUE(CarDrivetrain::ReversePermission(true, false, 1.0f, 3.0f, 0.5f));
    EXPECT_FALSE(CarDrivetrain::ReversePermission(true, false, 0.5f, 30.0f, 8.0f));  // braking while moving
    EXPECT_TRUE(CarDrivetrain::ReversePermission(false, true, 1.0f, 30.0f, 8.0f));   // auto reverse
}

// Fills an input in which nothing but the speeds and slips is left to decide a shift; ten seconds
// since the last change clears the waiting time. It points into the table's vectors, so the table
// must outlive the input and must not be rebuilt meanwhile.
CarDrivetrain::ShiftInput ShiftAt(int gear, const CarDrivetrain::GearTable& table) {
    CarDrivetrain::ShiftInput in;
    in.currentGear = gear;
    in.totalGears = static_cast<int>(table.gearRatios.size());
    in.gearRatios = table.gearRatios.data();
    in.gearSpeeds = table.gearSpeeds.data();
    in.engineTorque = 200.0f;
    in.gearRatioQ = table.gearRatioQ;
    in.bodyMass = 1200.0f;
    in.wheelRadius = 0.3f;
    in.secondsSinceShift = 10.0f;
    return in;
}

TEST(CarDrivetrainGearbox, ShiftsUpAtNinetyPercentAndDownBelowHalf) {
    const HandlingModeSettings h;
    CarDrivetrain::GearTable table;
    ASSERT_TRUE(CarDrivetrain::GenerateGearTable(6, 7000.0f, 190.0f, 0.3f, table));
    CarDrivetrain::ShiftInput in = ShiftAt(1, table);  // second gear, 88 km/h
    // Second gear shifts up above 0.9 * 88 = 79.2 km/h and down below 0.5 * 88 = 44. Both speeds
    // get the same value, as for wheels that do not spin.
    in.zSpeed = in.maxZSpeedWheelSpin = 0.9f * 88.0f + 0.5f;
    EXPECT_EQ(CarDrivetrain::AutomaticShift(in, h).shift, 1);
    in.zSpeed = in.maxZSpeedWheelSpin = 60.0f;
    EXPECT_EQ(CarDrivetrain::AutomaticShift(in, h).shift, 0);
    in.zSpeed = in.maxZSpeedWheelSpin = 40.0f;  // below 44
    EXPECT_EQ(CarDrivetrain::AutomaticShift(in, h).shift, -1);
    in.secondsSinceShift = 2.0f;  // too soon after the last change
    EXPECT_EQ(CarDrivetrain::AutomaticShift(in, h).shift, 0);
    in.secondsSinceShift = 10.0f;
    in.avgForwardSlip = in.avgSidewaysSlip = 0.5f;  // sliding: no downshift
    EXPECT_EQ(CarDrivetrain::AutomaticShift(in, h).shift, 0);
    in = ShiftAt(0, table);
    in.zSpeed = in.maxZSpeedWheelSpin = 1.0f;  // first gear never shifts down
    EXPECT_EQ(CarDrivetrain::AutomaticShift(in, h).shift, 0);
}

TEST(CarDrivetrainGearbox, DriftUpshiftNeedsSlipSpinAndAStrongNextGear) {
    const HandlingModeSettings h;
    CarDrivetrain::GearTable table;
    ASSERT_TRUE(CarDrivetrain::GenerateGearTable(6, 7000.0f, 190.0f, 0.3f, table));
    CarDrivetrain::ShiftInput in = ShiftAt(0, table);
    in.engineTorque = 400.0f;
    // 30 km/h is far below first gear's normal upshift at 0.9 * 60 = 54, so a shift here can come
    // from the drift rule alone.
    in.zSpeed = in.maxZSpeedWheelSpin = 30.0f;
    in.wheelSpinSpeedRatio = 0.7f;
    in.avgForwardSlip = 0.5f;
    in.avgSidewaysSlip = 0.5f;
    CarDrivetrain::ShiftDecision d = CarDrivetrain::AutomaticShift(in, h);
    EXPECT_TRUE(d.isNextGearDriftable);
    EXPECT_EQ(d.shift, 1);
    // Too little sideways slip blocks the shift on its own, with the strong engine still in place.
    in.avgSidewaysSlip = 0.3f;
    EXPECT_EQ(CarDrivetrain::AutomaticShift(in, h).shift, 0);
    in.avgSidewaysSlip = 0.5f;
    in.engineTorque = 10.0f;
    in.bodyMass = 3000.0f;  // next gear cannot break traction
    d = CarDrivetrain::AutomaticShift(in, h);
    EXPECT_FALSE(d.isNextGearDriftable);
    EXPECT_EQ(d.shift, 0);
    // Index 5 is the last of six gears, so there is no next gear to judge.
    EXPECT_FALSE(CarDrivetrain::AutomaticShift(ShiftAt(5, table), h).isNextGearDriftable);
}

TEST(CarDrivetrainDrag, OffThrottleDragGrowsSidewaysAndVanishesUnderPedals) {
    const HandlingModeSettings h;
    EXPECT_FLOAT_EQ(CarDrivetrain::OffThrottleDrag(0.0f, 0.0f, 0.0f, h), 0.05f);
    EXPECT_FLOAT_EQ(CarDrivetrain::OffThrottleDrag(180.0f, 0.0f, 0.0f, h), 0.4f);
    EXPECT_FLOAT_EQ(CarDrivetrain::OffThrottleDrag(0.0f, 1.0f, 0.0f, h), 0.0f);
    EXPECT_FLOAT_EQ(CarDrivetrain::OffThrottleDrag(0.0f, 0.0f, 1.0f, h), 0.0f);
    // The drag is 0.05 + 0.35 * sin(angle / 2), using the size of the angle: 0.05 straight ahead,
    // about 0.297 at 90 degrees to either side and 0.4 when sliding backwards.
    EXPECT_NEAR(CarDrivetrain::OffThrottleDrag(-90.0f, 0.0f, 0.0f, h), 0.05f + 0.35f * std::sin(0.785398f), 1e-5f);
}

}  // namespace
}  // namespace sr
