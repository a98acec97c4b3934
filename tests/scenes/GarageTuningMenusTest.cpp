/*
 * Boots a new game into an offscreen garage and works the upgrades, research exchange, stance and
 * car list menus with scripted mouse and key input. Each test calls Boot first, then clicks
 * elements by name; a click finds the element's place on the canvas, queues the pointer events and
 * runs the garage long enough for them to act. Results are read from three sides: the car on show,
 * the open menu and the saved store.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/BootedGame.h"
#include "app/OffscreenGarage.h"
#include "car/CarDataJson.h"
#include "car/PlayerCarList.h"
#include "garage/CarItemView.h"
#include "garage/CarListGenerator.h"
#include "garage/Cars.h"
#include "garage/GarageMenuSwitcher.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/PixelImage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/CarWheel.h"
#include "scenes/GameAssets.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

/// A new game in the garage, its tuning menus worked through the pointer as a player would.
class GarageTuningMenus : public ::testing::Test {
protected:
    // Not SetUp, because tests differ in size and in whether they draw. It must run before the
    // other helpers, and screen has to match the size given to the garage, since click positions
    // are worked out from it.
    void Boot(bool draw, int width = 1280, int height = 720) {
        Log::SetConsoleEnabled(false);
        OffscreenGarage::Options options;
        options.draw = draw;
        options.width = width;
        options.height = height;
        screen = Vector2(static_cast<float>(width), static_cast<float>(height));
        std::string error;
        garage = OffscreenGarage::Create(options, error);
        ASSERT_NE(garage, nullptr) << error;
        garage->RunFor(1.0f);
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // Throws instead of returning null, so a misspelt or missing name ends the test with that name
    // in the message.
    GameObject& Find(const char* name) {
        GameObject* object = garage->scene().Find(name);
        if (object == nullptr) throw std::runtime_error(std::string("no object ") + name);
        return *object;
    }
    // Layout works in canvas units and the mouse in pixels, so the screen size is divided by the
    // scale and the resulting point multiplied by it. With a scale of 1.5, a 1920x1080 screen is
    // laid out as 1280x720 and the canvas point (640, 360) becomes pixel (960, 540).
    Vector2 ScreenPoint(GameObject& object, const Vector2& fraction = Vector2(0.5f)) {
        const Canvas* canvas = object.GetComponentInParent<Canvas>();
        const float scale = canvas->ScaleFactor(screen);
        const UiPlacement p = UiLayout::Place(object, screen / scale);
        return p.ToCanvas(p.rect.PointAt(fraction)) * scale;
    }
    /// Presses and releases the mouse over an element (at a fraction of its rectangle).
    void Click(const char* name, const Vector2& fraction = Vector2(0.5f)) {
        const Vector2 at = ScreenPoint(Find(name), fraction);
        garage->script().MouseMove(at);
        // The last argument staggers the press and the release, so the pointer is already over the
        // element when the button goes down.
        garage->script().MouseButton(MouseButton::Left, true, at, 1);
        garage->script().MouseButton(MouseButton::Left, false, at, 2);
        garage->RunFor(0.3f);
    }
    void Tap(Key key) {
        garage->script().KeyDown(key);
        garage->script().KeyUp(key, 1);
        garage->RunFor(0.3f);
    }
    GameAssets& game() { return garage->setup().game(); }
    Cars& shop() { return *garage->scene().FindObjectOfType<Cars>(); }
    // Reads the saved JSON and not the live car list, so it shows what has really reached the
    // store. If parsing fails, the test is marked as failed but still carries on with whatever the
    // record holds.
    CarData Stored(const std::string& id) {
        CarData record;
        EXPECT_TRUE(FromJson(game().store.GetString(PlayerCarList::CarDataKey(id)), record, "test"));
        return record;
    }
    // Does nothing unless SR_SHOT_DIR is set. The size is part of the file name, so pictures of
    // the same menu at two resolutions do not overwrite each other.
    void Shot(const char* name) {
        const char* dir = std::getenv("SR_SHOT_DIR");
        if (dir == nullptr) return;
        PixelImage image;
        std::string error;
        ASSERT_TRUE(garage->Capture(image, error)) << error;
        ASSERT_TRUE(image.WritePng(fmt::format("{}/{}-{}x{}.png", dir, name, screen.x, screen.y), error)) << error;
    }

    std::unique_ptr<OffscreenGarage> garage;
    Vector2 screen{1280.0f, 720.0f};
};

TEST_F(GarageTuningMenus, AStageBoughtReachesTheCarOnShowAndTheStore) {
    Boot(false);
    // The starter ND5 (16000) has 100 RP, its turbo at stage 1.
    const float torqueBefore = shop().CarController->engineTorque;
    Click("UpgradesButton");
    ASSERT_EQ(garage->scene().FindObjectOfType<GarageMenuSwitcher>()->openMenu(), GarageMenuSwitcher::kUpgradesMenu);
    Click("TurboResearch");  // trunc(1.064 * 70) = 74 RP
    Click("TurboUpgrade");   // 0.15 * 16000 = 2400$
    EXPECT_EQ(Stored("ND5").boostStage, 2);
    // 100 - 74 research points; the upgrade itself takes none.
    EXPECT_EQ(Stored("ND5").tuningPoints, 26);
    // Leaves 22600: only the upgrade costs cash, the research does not.
    EXPECT_EQ(game().store.GetInt("playerCash"), 25000 - 2400);
    EXPECT_GT(shop().CarController->engineTorque, torqueBefore) << "the car on show carries the new stage";
    Click("BackButton");
    EXPECT_EQ(garage->scene().FindObjectOfType<GarageMenuSwitcher>()->openMenu(), "");
}

TEST_F(GarageTuningMenus, TheExchangeWorksWithTheKeysAndEscapeReturnsToTheUpgrades) {
    Boot(false);
    Click("UpgradesButton");
    Click("EngineGetMore");
    ASSERT_TRUE(Find("ResearchExchange").activeSelf());
    // After the mouse the first Enter shows the focus (on the first pack the gems reach), the next presses.
    Tap(Key::Return);
    // Still the starting 10 gems, which shows that the first Enter bought nothing.
    EXPECT_EQ(game().store.GetInt("playerDiamonds"), 10);
    Tap(Key::Return);
    // The focused pack costs 3 gems, 10 - 3 = 7.
    EXPECT_EQ(game().store.GetInt("playerDiamonds"), 7);
    Tap(Key::Escape);
    // The first Escape closes just the exchange on top; the upgrades menu needs a second one.
    EXPECT_FALSE(Find("ResearchExchange").activeSelf());
    EXPECT_TRUE(Find("UpgradesMenu").activeSelf());
    EXPECT_EQ(garage->scene().FindObjectOfType<GarageMenuSwitcher>()->openMenu(), GarageMenuSwitcher::kUpgradesMenu);
    Tap(Key::Escape);
    EXPECT_EQ(garage->scene().FindObjectOfType<GarageMenuSwitcher>()->openMenu(), "");
}

TEST_F(GarageTuningMenus, TheCarOnShowFollowsTheStanceAndLeavingStoresIt) {
    Boot(false);
    Click("StanceButton");
    // The ND5 starts at suspension stage 1: it lowers by up to 2. The slider spans -6..2.
    Click("HeightSlider", Vector2(0.0f, 0.5f));
    VDK_CarControllerV3& car = *shop().CarController;
    // Height and wheel centre have opposite signs: a height of -2 cm moves the centre up by 0.02 m
    // within the body, so the body sits lower. The click was at the slider's -6 end, so the
    // stage's limit of 2 has cut it down.
    EXPECT_EQ(car.FrontLeftWheelCollider->wheelCollider->center.y, 0.02f) << "lowered by 2 cm at once";
    EXPECT_EQ(Stored("ND5").frontHeight, 0) << "nothing stored while the menu is open";
    Click("AxleRear");
    // The same slider now edits the rear axle, and its right end is +2, which raises the car and
    // gives a centre of -0.02.
    Click("HeightSlider", Vector2(1.0f, 0.5f));
    EXPECT_EQ(car.RearLeftWheelCollider->wheelCollider->center.y, -0.02f);
    Click("BackButton");
    const CarData stored = Stored("ND5");
    // Still -2 after the switch to the rear axle, so each axle keeps its own height until both are
    // stored on leaving.
    EXPECT_EQ(stored.frontHeight, -2);
    EXPECT_EQ(stored.rearHeight, 2);
}

// Each tuning screen over the garage at both desktop sizes; with SR_SHOT_DIR set
// the pictures are kept there for a look.
TEST_F(GarageTuningMenus, AreDrawnOverTheGarage) {
    // The other tests in this fixture boot without drawing; this one renders, so it needs a GL
    // context.
    SR_REQUIRE_GL();
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        Boot(true, w, h);
        Click("UpgradesButton");
        Shot("upgrades");
        Click("EngineGetMore");
        Shot("exchange");
        Click("ExchangeDone");
        Click("BackButton");
        Click("StanceButton");
        Shot("stance");
        Click("BackButton");
        Click("CarListButton");
        Shot("carlist");
        for (const CarItemView* item : Find("CarListMenu").GetComponent<CarListGenerator>()->carItemsList) {
            if (item->gameObject().activeSelf()) {
                // Texture 0 means no texture in OpenGL, so each visible list entry must have got a
                // picture.
                EXPECT_NE(item->carSprite->texture, 0u) << item->carId;
            }
        }
        Click("BackButton");
        // Destroys this garage before the next Boot creates one; otherwise the old one would live
        // on until the new one had been built and assigned.
        garage.reset();
    }
}

}  // namespace
}  // namespace sr
