/*
 * Runs whole battles offscreen at a small size and judges them by the picture or by the layout.
 * The picture tests start a battle, run it past the countdown, capture a frame and count pixels
 * inside a projected car box or a label's rectangle, or compare mean brightness. The layout tests
 * compare canvas rectangles instead and run once for each of the desktop and phone profiles.
 * StartBattle and StartLayoutBattle ask for no GL context of their own, so the fixture's GL check
 * has to come first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/OffscreenBattle.h"
#include "car/CarSpecs.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/Material.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "race/HighwayBattleSessionController.h"
#include "scenes/CarVisuals.h"
#include "tuning/CarTuningController.h"
#include "ui/DashboardDisplay.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

// The battle is created at this size and the helpers turn viewport and canvas positions into
// pixels with it, so both uses have to share these constants.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kInTheRace = 8.0f;  ///< s: the battle is on, the countdown is over

// Returns null on failure. ASSERT_ macros need a void function, so the failure is only recorded
// here and each caller has to stop on null itself.
std::unique_ptr<OffscreenBattle> StartBattle(const std::string& track) {
    OffscreenBattle::Options options;
    options.track = track;
    options.width = kWidth;
    options.height = kHeight;
    options.samples = 1;
    options.makeContext = false;  // the tests' shared context
    std::string error;
    auto battle = OffscreenBattle::Create(options, error);
    EXPECT_NE(battle, nullptr) << error;
    return battle;
}

// Dereferences the session controller and its car unchecked, so the battle must already hold both;
// the tests call it after RunUntil.
VDK_CarControllerV3& PlayersCar(OffscreenBattle& battle) {
    return *battle.scene().FindObjectOfType<HighwayBattleSessionController>()->playersCar;
}

/// Pixels of the picture inside the screen box of a car's body, as a share matching `test`.
template <typename Test>
float ShareOfCarPixels(OffscreenBattle& battle, const PixelImage& image, const VDK_CarControllerV3& car,
                       Test test) {
    const Camera* camera = Renderer::FindMainCamera(battle.scene(), nullptr);
    const CarBodyShape& shape = car.carSpecs->BodyShape;
    // Starts inside out, so the first projected corner replaces both limits.
    Vector2 low(1e9f), high(-1e9f);
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {0.0f, 1.0f}) {
            for (float z : {-0.5f, 0.5f}) {
                // Goes through the eight corners of the body's box. The car's origin lies a wheel
                // radius above the box's bottom, so y runs from -wheelRadius to height -
                // wheelRadius.
                const Vector3 local(x * shape.width, y * shape.height - shape.wheelRadius, z * shape.length);
                const Vector3 v = camera->WorldToViewportPoint(car.transform().TransformPoint(local),
                                                               static_cast<float>(kWidth) / kHeight);
                // Viewport y grows upwards and image rows grow downwards, hence the flip: v.y =
                // 0.75 lands on row 0.25 * 360 = 90.
                const Vector2 pixel(v.x * kWidth, (1.0f - v.y) * kHeight);
                low = glm::min(low, pixel);
                high = glm::max(high, pixel);
            }
        }
    }
    int matching = 0, all = 0;
    // The box is cut to the picture's edges. It is a rectangle around the projected corners, so
    // road and scenery beside the body count in `all` too, and a fully painted car still stays
    // below a share of 1.
    for (int y = std::max(0, static_cast<int>(low.y)); y < std::min(kHeight, static_cast<int>(high.y)); ++y) {
        for (int x = std::max(0, static_cast<int>(low.x)); x < std::min(kWidth, static_cast<int>(high.x));
             ++x) {
            ++all;
            matching += test(image.At(x, y)) ? 1 : 0;
        }
    }
    // A car wholly outside the picture leaves no pixels to count and gives 0 instead of a division
    // by zero.
    return all > 0 ? static_cast<float>(matching) / static_cast<float>(all) : 0.0f;
}

bool Reddish(const Vector4& c) { return c.x > 0.3f && c.x > 1.8f * c.y && c.x > 1.8f * c.z; }
// Green may come closer here than in Reddish: (0.3, 0.5, 0.7) passes, as 1.3 * 0.5 is 0.65, where
// a factor of 1.8 would ask for more than 0.9.
bool Bluish(const Vector4& c) { return c.z > 0.3f && c.z > 1.8f * c.x && c.z > 1.3f * c.y; }

/// Bright pixels inside a UI element's rectangle on the picture.
int BrightPixelsUnder(const GameObject& element, const PixelImage& image) {
    const Canvas* canvas = element.GetComponentInParent<Canvas>();
    const Vector2 screen(kWidth, kHeight);
    const float scale = canvas->ScaleFactor(screen);
    // Layout works in canvas units, so the screen size is divided by the scale going in and the
    // resulting rectangle is multiplied by it coming out.
    const UiPlacement p = UiLayout::Place(element, screen / scale);
    int bright = 0;
    // Canvas y grows upwards, so the element's top edge gives the first row: with a scale of 0.5
    // and max.y = 700, the scan starts at row 360 - 350 = 10.
    for (int y = static_cast<int>(kHeight - p.rect.max.y * scale);
         y < static_cast<int>(kHeight - p.rect.min.y * scale); ++y) {
        for (int x = static_cast<int>(p.rect.min.x * scale); x < static_cast<int>(p.rect.max.x * scale);
             ++x) {
            const Vector4 c = image.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
            // The mean of the three channels has to pass 0.85, which keeps the count to
            // near-white: pure yellow reaches only 0.67.
            bright += (c.x + c.y + c.z) / 3.0f > 0.85f ? 1 : 0;
        }
    }
    return bright;
}

class BattlePicture : public ::testing::Test {
protected:
    void SetUp() override { SR_REQUIRE_GL(); }
};

TEST_F(BattlePicture, TheCarsPaintFromItsRecordShowsOnItsBody) {
    auto battle = StartBattle("Midday Highway");
    ASSERT_NE(battle, nullptr);
    battle->RunUntil(kInTheRace);
    VDK_CarControllerV3& car = PlayersCar(*battle);
    ASSERT_NE(car.tuningController, nullptr);
    // A new game's starter car is red in its record.
    const CarData record = car.tuningController->carData;
    ASSERT_GT(record.bodyColor.r, 2.0f * record.bodyColor.b);
    PixelImage image;
    battle->Capture(image);
    const float redBefore = ShareOfCarPixels(*battle, image, car, Reddish);
    const float blueBefore = ShareOfCarPixels(*battle, image, car, Bluish);  // the windows reflect the sky
    EXPECT_GT(redBefore, 0.2f);
    EXPECT_LT(blueBefore, 0.1f);

    // A new record (a repaint in the garage) reaches the body through the tuning controller.
    CarData blue = record;
    blue.bodyColor = Color{0.05f, 0.12f, 0.75f, 1.0f};
    blue.bodyPaintType = "METALLIC";
    car.tuningController->TuningStageLoad(blue, *car.tuningController->setupState, false);
    // No frame has run since the first capture, so car and camera stand where they were and only
    // the paint differs.
    battle->Capture(image);
    // Measured against the earlier share because the sky in the windows already counts as blue:
    // from 0.08 it has to rise above 0.23.
    EXPECT_GT(ShareOfCarPixels(*battle, image, car, Bluish), blueBefore + 0.15f);
    EXPECT_LT(ShareOfCarPixels(*battle, image, car, Reddish), 0.05f);

    // The bot wears its own record's paint.
    const auto& bot = *battle->scene().FindObjectOfType<HighwayBattleSessionController>()->botCar;
    const Material* botPaint = bot.GetComponent<CarVisuals>()->bodyPaint();
    ASSERT_NE(botPaint, nullptr);
    // The material holds linear colour while the record does not, so the record's colour is
    // converted before the exact comparison.
    const Color botColour = bot.tuningController->carData.bodyColor.ToLinear();
    EXPECT_EQ(botPaint->color, Vector4(botColour.r, botColour.g, botColour.b, 1.0f));
}

TEST_F(BattlePicture, TheHudShowsTheCarsGearAndSpeed) {
    auto battle = StartBattle("Midday Highway");
    ASSERT_NE(battle, nullptr);
    battle->RunUntil(kInTheRace);
    const VDK_CarControllerV3& car = PlayersCar(*battle);
    const auto* dashboard = battle->scene().FindObjectOfType<DashboardDisplay>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_GT(car.speed, 60.0f) << "the battle should be under way";
    // The cast drops the fraction, so a speed of 87.9 has to read 87.
    EXPECT_EQ(dashboard->speedText->text, std::to_string(static_cast<int>(car.speed)));
    // currentGear counts from zero: a value of 2 is shown as 3.
    EXPECT_EQ(dashboard->gearText->text, std::to_string(car.currentGear + 1));

    // The speed is drawn where its label is: white figures on the dark dial, gone without the text.
    PixelImage image;
    battle->Capture(image);
    const int withText = BrightPixelsUnder(dashboard->speedText->gameObject(), image);
    const std::string shown = dashboard->speedText->text;
    dashboard->speedText->text.clear();
    battle->Draw();  // no frame run: the display would write the speed back
    battle->Capture(image);
    const int without = BrightPixelsUnder(dashboard->speedText->gameObject(), image);
    EXPECT_GT(withText, 150) << "speed " << shown;
    // Bright pixels from behind the label may remain, so a tenth is allowed: with 200 before,
    // fewer than 20 may be left.
    EXPECT_LT(without, withText / 10);
}

TEST_F(BattlePicture, ANightTrackIsDarkerThanADayTrack) {
    PixelImage day, night;
    {
        // Each battle lives in its own block, so the day battle is destroyed before the night one
        // is created; only the pictures outlast them.
        auto battle = StartBattle("Midday Highway");
        ASSERT_NE(battle, nullptr);
        battle->RunUntil(kInTheRace);
        battle->Capture(day);
    }
    {
        auto battle = StartBattle("Harbor Night Run");
        ASSERT_NE(battle, nullptr);
        battle->RunUntil(kInTheRace);
        battle->Capture(night);
    }
    // A ratio and a floor together: with a day mean of 0.4, the night has to lie between 0.02 and
    // 0.2.
    EXPECT_LT(night.MeanLuminance(), 0.5f * day.MeanLuminance())
        << "day " << day.MeanLuminance() << ", night " << night.MeanLuminance();
    EXPECT_GT(night.MeanLuminance(), 0.02f) << "lamps, headlights and the HUD still show";
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

/// An element's rectangle in its canvas's units.
UiRect CanvasRect(const GameObject& element) {
    const Canvas* canvas = element.GetComponentInParent<Canvas>();
    const Vector2 canvasSize = canvas->CanvasSize(Vector2(kWidth, kHeight));
    const UiPlacement p = UiLayout::Place(element, canvasSize);
    // Mapping to the canvas may swap which corner is the smaller one, so the corners are sorted
    // again before they form a rectangle.
    const Vector2 a = p.ToCanvas(p.rect.min), b = p.ToCanvas(p.rect.max);
    return {glm::min(a, b), glm::max(a, b)};
}

// The comparisons are strict, so rectangles that only share an edge don't overlap: one ending at x
// = 10 and one starting there stay apart.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

/// The HUD's layout on Midday Highway, on the desktop or (true) the phone profile.
class MarkerLayout : public BattlePicture, public ::testing::WithParamInterface<bool> {
protected:
    // Hands the error back to the caller, whose ASSERT can then both print it and stop the test.
    std::unique_ptr<OffscreenBattle> StartLayoutBattle(std::string& error) const {
        OffscreenBattle::Options options;
        options.track = "Midday Highway";
        options.width = kWidth;
        options.height = kHeight;
        options.samples = 1;
        options.makeContext = false;
        options.phoneProfile = GetParam();
        return OffscreenBattle::Create(options, error);
    }
};

// Wherever the rival is (far ahead near the horizon, beside, behind), its marker and
// distance stay off the hit-point bars and their captions, the tachometer and the points.
TEST_P(MarkerLayout, TheRivalMarkerNeverCoversTheHud) {
    std::string error;
    auto battle = StartLayoutBattle(error);
    ASSERT_NE(battle, nullptr) << error;
    const GameObject* marker = battle->scene().Find("RivalMarker");
    const GameObject* bar = battle->scene().Find("BattleBar");
    const GameObject* dial = battle->scene().Find("Tachometer");
    const GameObject* points = battle->scene().Find("DrivingEvents");
    ASSERT_TRUE(marker && bar && dial && points);
    int shown = 0;
    // RunUntil takes battle time, so t only grows: 47 samples from 6.5 to 29.5 s. Steps of 0.5 are
    // exact in a float and don't drift.
    for (float t = 6.5f; t < 30.0f; t += 0.5f) {
        battle->RunUntil(t);
        if (!marker->activeInHierarchy()) continue;
        ++shown;
        const UiRect at = CanvasRect(*marker);
        for (const GameObject* hud : {bar, dial}) {
            EXPECT_FALSE(Overlap(at, CanvasRect(*hud))) << hud->name() << " covered at " << t << " s";
        }
        // The points are measured by their "Back" child and not by the parent's own rectangle.
        EXPECT_FALSE(Overlap(at, CanvasRect(points->transform().Find("Back")->gameObject())))
            << "points covered at " << t << " s";
    }
    // Samples with a hidden marker are skipped, so this makes sure that enough of the 47 really
    // compared something.
    EXPECT_GT(shown, 20);
}

// The end card's ways out sit side by side: a finger or a pointer never lands on two at once.
TEST_P(MarkerLayout, TheEndCardButtonsStandApart) {
    std::string error;
    auto battle = StartLayoutBattle(error);
    ASSERT_NE(battle, nullptr) << error;
    // Only neighbours in this list are compared below, so the names have to stay in the order in
    // which the buttons stand.
    const char* names[] = {"ToGarageButton", "DoubleRewardButton", "NextRaceButton"};
    std::vector<UiRect> rects;
    for (const char* name : names) {
        const GameObject* button = battle->scene().Find(name);
        ASSERT_NE(button, nullptr) << name;
        rects.push_back(CanvasRect(*button));
    }
    for (std::size_t i = 0; i + 1 < rects.size(); ++i)
        EXPECT_FALSE(Overlap(rects[i], rects[i + 1])) << names[i] << " against " << names[i + 1];
}

// The flag becomes GetParam(), which sets phoneProfile; the names given here end each test's name,
// as in TheEndCardButtonsStandApart/Phone.
INSTANTIATE_TEST_SUITE_P(Profiles, MarkerLayout, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Phone" : "Desktop");
                         });

}  // namespace
}  // namespace sr
