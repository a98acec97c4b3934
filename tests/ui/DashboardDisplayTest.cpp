/*
 * Feeds a hand-filled car reading through the dashboard to a tachometer dial and checks the texts,
 * the needle and the scale that come out. The fixture builds a small HUD with the input feed on
 * the parent, the gauge and the display on the dial, and the needle and three texts below it. A
 * test binds the fake car to the feed, writes fields of its reading and runs one frame, after
 * which the widgets must show the new values. A table at the end checks the speed conversion
 * alone, with no engine.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DashboardInputs.h"
#include "platform/vehicle/VehicleSettings.h"
#include "ui/DashboardDisplay.h"
#include "ui/Gauge.h"

namespace sr {
namespace {

// The reading is handed out as a copy of a public field, so a test changes the car by writing that
// field and running another frame.
struct FakeCar : DashboardSource {
    DashboardReading ReadDashboard() const override { return reading; }
    DashboardReading reading;
};

class DashboardDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings instance is shared by the whole process. It is reset here and again in
        // TearDown, or the useMPH set by one test would change the unit in the next.
        VehicleSettings::ResetInstance();
        Scene& scene = engine.scenes().activeScene();
        GameObject& hud = scene.CreateGameObject("Hud");
        feed = &hud.AddComponent<DashboardInputs>();
        GameObject& dial = scene.CreateGameObject("Tachometer", &hud);
        dial.AddComponent<RectTransform>().sizeDelta = Vector2(300.0f);
        gauge = &dial.AddComponent<Gauge>();
        // The scale covers 220 degrees, evenly on both sides of 180, which is straight up.
        gauge->startAngle = 70.0f;
        gauge->endAngle = 290.0f;
        display = &dial.AddComponent<DashboardDisplay>();
        display->dashboard = feed;
        display->tachometer = gauge;
        display->needle = &scene.CreateGameObject("Needle", &dial).transform();
        display->speedText = &scene.CreateGameObject("Speed", &dial).AddComponent<Text>();
        display->unitText = &scene.CreateGameObject("Unit", &dial).AddComponent<Text>();
        display->gearText = &scene.CreateGameObject("Gear", &dial).AddComponent<Text>();
        car.reading.canControl = true;
    }
    void TearDown() override { VehicleSettings::ResetInstance(); }
    float NeedleAngle() const {
        // The needle's turn about the screen's axis, as the dial's angle it points at.
        const Vector3 up = display->needle->localRotation() * Vector3(0.0f, 1.0f, 0.0f);
        // atan2(x, y) is the clockwise turn from straight up, in radians, and 57.29578 makes it
        // degrees. An unturned needle gives 180 + 0 = 180, one pointing right gives 180 + 90 =
        // 270.
        return 180.0f + std::atan2(up.x, up.y) * 57.29578f;
    }

    Engine engine;
    FakeCar car;
    DashboardInputs* feed = nullptr;
    Gauge* gauge = nullptr;
    DashboardDisplay* display = nullptr;
};

TEST_F(DashboardDisplayTest, ShowsSpeedGearAndEngineSpeedOfTheBoundCar) {
    feed->Bind(&car, 7800, 7200);
    car.reading.speed = 123.7f;
    car.reading.gear = 3;
    car.reading.engineRPM = 3900.0f;
    engine.RunFrames(1);
    EXPECT_EQ(display->speedText->text, "123");
    EXPECT_EQ(display->unitText->text, "km/h");
    EXPECT_EQ(display->gearText->text, "4") << "gears are shown from 1";
    // Binding a car made the face for it: to the rev limit, red from 500 below peak power.
    EXPECT_FLOAT_EQ(gauge->fullRange, 7800.0f);
    EXPECT_FLOAT_EQ(gauge->redZoneStart, 6700.0f);
    // 3900 is half of 7800, so the needle stands at 70 + 110 = 180 degrees.
    EXPECT_NEAR(NeedleAngle(), gauge->AngleOf(3900.0f), 0.01f);

    // A negative direction wins over the gear number: gear 0 would otherwise read "1".
    car.reading.direction = -1;
    car.reading.gear = 0;
    car.reading.speed = 8.2f;
    car.reading.engineRPM = 99999.0f;
    engine.RunFrames(1);
    EXPECT_EQ(display->gearText->text, "R");
    EXPECT_EQ(display->speedText->text, "8");
    EXPECT_NEAR(NeedleAngle(), 290.0f, 0.01f) << "the needle stops at the end of the scale";

    VehicleSettings::Instance().useMPH = true;
    // 200 km/h is about 124.3 mph, and the fraction is cut off.
    car.reading.speed = 200.0f;
    engine.RunFrames(1);
    EXPECT_EQ(display->speedText->text, "124");
    EXPECT_EQ(display->unitText->text, "mph");
}

TEST_F(DashboardDisplayTest, ACarThatCannotBeDrivenKeepsTheLastValues) {
    feed->Bind(&car, 7000, 6500);
    car.reading.speed = 50.0f;
    engine.RunFrames(1);
    // The speed changes along with the flag, so a display that still followed the car would read
    // 90.
    car.reading.canControl = false;
    car.reading.speed = 90.0f;
    engine.RunFrames(1);
    EXPECT_EQ(display->speedText->text, "50");
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

struct ShownSpeedCase {
    const char* name;
    float kmh;
    bool mph;
    int shown;
};

class DashboardShownSpeed : public ::testing::TestWithParam<ShownSpeedCase> {};

TEST_P(DashboardShownSpeed, ConvertsToThePlayersUnitAndTruncates) {
    const ShownSpeedCase& c = GetParam();
    EXPECT_EQ(DashboardDisplay::ShownSpeed(c.kmh, c.mph), c.shown);
}

// The conversion truncates and stops at zero: 250 km/h is 155.3 mph and shows 155, while 1.5 km/h
// is 0.9 mph and shows 0. The case names become part of the test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DashboardShownSpeed,
    ::testing::Values(ShownSpeedCase{"KmhAsIs", 123.7f, false, 123}, ShownSpeedCase{"HundredKmhInMiles", 100.0f, true, 62},
                      ShownSpeedCase{"TopSpeedInMiles", 250.0f, true, 155}, ShownSpeedCase{"CrawlInMiles", 1.5f, true, 0},
                      ShownSpeedCase{"NeverNegativeKmh", -4.0f, false, 0},
                      ShownSpeedCase{"NeverNegativeMph", -4.0f, true, 0}),
    [](const ::testing::TestParamInfo<ShownSpeedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
