#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "app/BootedGame.h"
#include "app/OffscreenGarage.h"
#include "camera/MouseOrbitImproved.h"
#include "camera/OrbitFraming.h"
#include "car/PerformanceRatingDisplayController.h"
#include "car/PlayerCarList.h"
#include "garage/Cars.h"
#include "garage/GarageMenuSwitcher.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "scenes/CarVisuals.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "support/AllocationCounter.h"
#include "ui/UiFocusNavigator.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

/// A new game booted headless into the garage, 1280x720, worked through the real pointer and keys.
class GarageSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        OffscreenGarage::Options options;
        options.draw = false;
        std::string error;
        garage = OffscreenGarage::Create(options, error);
        ASSERT_NE(garage, nullptr) << error;
        garage->RunFor(1.0f);
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    GameObject& Find(const char* name) {
        GameObject* object = garage->scene().Find(name);
        if (object == nullptr) throw std::runtime_error(std::string("no object ") + name);
        return *object;
    }
    std::string TextOf(GameObject& parent, const char* child) {
        Transform* t = parent.transform().Find(child);
        return t != nullptr && t->gameObject().GetComponent<Text>() != nullptr ? t->gameObject().GetComponent<Text>()->text
                                                                               : "<none>";
    }
    /// Clicks the middle of an element with the mouse, as a player would.
    void Click(const char* name) {
        GameObject& object = Find(name);
        const Vector2 screen(1280.0f, 720.0f);
        const Canvas* canvas = object.GetComponentInParent<Canvas>();
        const float scale = canvas->ScaleFactor(screen);
        const UiPlacement p = UiLayout::Place(object, screen / scale);
        const Vector2 at = p.ToCanvas(p.rect.center()) * scale;
        garage->script().MouseMove(at);
        garage->script().MouseButton(MouseButton::Left, true, at, 1);
        garage->script().MouseButton(MouseButton::Left, false, at, 2);
        garage->RunFor(0.3f);
    }
    void Tap(Key key) {
        garage->script().KeyDown(key);
        garage->script().KeyUp(key, 1);
        garage->RunFor(0.1f);
    }
    GameAssets& game() { return garage->setup().game(); }

    std::unique_ptr<OffscreenGarage> garage;
};

TEST_F(GarageSceneTest, TheCurrentCarStandsOnTheTurntableWithItsNameAndRating) {
    Cars* shop = garage->scene().FindObjectOfType<Cars>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->CarController, nullptr);
    EXPECT_EQ(shop->GetActiveCarId(), "ND5");
    EXPECT_NE(shop->currentCar->GetComponent<CarVisuals>(), nullptr);
    // Settled on its springs on the floor, where it was put.
    const Vector3 at = shop->currentCar->transform().position();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    EXPECT_GT(at.y, 0.1f);
    EXPECT_LT(at.y, 0.8f);

    // The card names the car and gives its figures; the rating is the top bar's alone.
    GameObject& card = Find("CurrentCarCard");
    EXPECT_EQ(TextOf(card, "CarName"), "Mazda MX-5 (ND) 1.5");
    const CarSetupState state = *game().playerCarList.GetCarSetupStateById("ND5");
    EXPECT_EQ(TextOf(card, "Power"), std::to_string(state.PeakPower) + " hp");
    EXPECT_EQ(TextOf(card, "TopSpeed"), std::to_string(state.SpeedLimit) + " km/h");
    EXPECT_EQ(TextOf(card, "Weight"), std::to_string(state.Weight) + " kg");
    EXPECT_EQ(card.GetComponentInChildren<PerformanceRatingDisplayController>(), nullptr);
    EXPECT_EQ(TextOf(Find("CarInfoRating"), "PerformanceRating"), std::to_string(state.PerformanceRating));
    EXPECT_EQ(TextOf(Find("CashPill"), "Amount"), "25000");
    EXPECT_EQ(TextOf(Find("GemsPill"), "Amount"), "10");
}

TEST_F(GarageSceneTest, TheShopOpensFromItsButtonBrowsesAndBuysThenBackReturns) {
    auto& menus = *garage->scene().FindObjectOfType<GarageMenuSwitcher>();
    Click("ShopButton");
    ASSERT_EQ(menus.openMenu(), GarageMenuSwitcher::kShopMenu);
    EXPECT_FALSE(Find("GeneralMenu").activeSelf());
    EXPECT_EQ(TextOf(Find("TopBar"), "Title"), "CAR SHOP");

    Click("NextCar");  // AE86, 15000 cash: affordable with a new game's 25000
    Cars& shop = *garage->scene().FindObjectOfType<Cars>();
    ASSERT_EQ(shop.GetActiveCarId(), "AE86");
    EXPECT_TRUE(Find("BuyForCash").activeSelf());
    EXPECT_EQ(TextOf(Find("BuyForCash"), "Price"), "15000");
    Click("BuyForCash");
    EXPECT_EQ(game().playerCarList.CurrentCarID(), "AE86");
    EXPECT_EQ(game().store.GetInt("playerCash"), 10000);
    EXPECT_TRUE(Find("TuneSelectedCar").activeSelf());
    EXPECT_TRUE(Find("ResearchPoints").activeSelf());  // an owned car shows its research points
    garage->RunFor(0.5f);
    EXPECT_EQ(TextOf(Find("CashPill"), "Amount"), "10000");  // rolled down to the new balance

    Click("NextCar");  // FRLD, 20000: now out of reach
    EXPECT_TRUE(Find("CannotBuyForCash").activeSelf());
    EXPECT_FALSE(Find("ResearchPoints").activeSelf());
    Click("CannotBuyForCash");
    EXPECT_EQ(TextOf(Find("ShopMenu"), "ShopMessage"), Cars::kNotEnoughCash);
    EXPECT_EQ(game().store.GetInt("playerCash"), 10000);

    Tap(Key::Escape);  // back to the garage, with the new current car on the turntable
    EXPECT_EQ(menus.openMenu(), "");
    EXPECT_TRUE(Find("GeneralMenu").activeSelf());
    EXPECT_EQ(shop.GetActiveCarId(), "AE86");
    EXPECT_EQ(TextOf(Find("CurrentCarCard"), "CarName"), "Toyota Corolla AE86");
}

// The top bar's rating and research points are the current car's, follow a research, an upgrade
// and a new current car at once, and step aside in the car menus.
TEST_F(GarageSceneTest, TheTopBarShowsTheCurrentCarsRatingAndPointsLive) {
    auto& menus = *garage->scene().FindObjectOfType<GarageMenuSwitcher>();
    GameObject& rating = Find("CarInfoRating");
    GameObject& points = Find("CarInfoPoints");
    const auto ratingOf = [this](const char* carId) {
        return std::to_string(game().playerCarList.GetCarSetupStateById(carId)->PerformanceRating);
    };
    const std::string stockRating = ratingOf("ND5");
    const std::string stockPower = TextOf(Find("CurrentCarCard"), "Power");
    EXPECT_TRUE(rating.activeInHierarchy());
    EXPECT_EQ(TextOf(rating, "PerformanceRating"), stockRating);
    EXPECT_EQ(TextOf(points, "Points"), "100");
    // Left of the settings button, which shows in the garage's own screen only.
    const auto rightEdge = [this] { return Find("TopBarCarInfo").GetComponent<RectTransform>()->anchoredPosition.x; };
    const float besideSettings = rightEdge();

    Click("UpgradesButton");
    ASSERT_EQ(menus.openMenu(), GarageMenuSwitcher::kUpgradesMenu);
    EXPECT_TRUE(points.activeInHierarchy());
    EXPECT_GT(rightEdge(), besideSettings) << "moved into the settings button's place";
    Click("TurboResearch");  // 74 of the starter car's 100 points
    garage->RunFor(0.3f);
    EXPECT_EQ(TextOf(points, "Points"), "26");
    Click("TurboUpgrade");
    EXPECT_NE(ratingOf("ND5"), stockRating);
    EXPECT_EQ(TextOf(rating, "PerformanceRating"), ratingOf("ND5"));
    EXPECT_EQ(TextOf(Find("CurrentCarCard"), "Power"),
              std::to_string(game().playerCarList.GetCarSetupStateById("ND5")->PeakPower) + " hp");
    EXPECT_NE(TextOf(Find("CurrentCarCard"), "Power"), stockPower) << "the turbo's power reached the hidden card";

    Tap(Key::Escape);
    Click("ShopButton");  // the car menus show the car on show, not the current one: no car info
    EXPECT_FALSE(rating.activeInHierarchy());
    EXPECT_FALSE(points.activeInHierarchy());
    Click("NextCar");
    Click("BuyForCash");  // the AE86 becomes the current car
    Tap(Key::Escape);
    ASSERT_EQ(menus.openMenu(), "");
    EXPECT_TRUE(points.activeInHierarchy());
    EXPECT_EQ(TextOf(rating, "PerformanceRating"), ratingOf("AE86"));
    EXPECT_EQ(TextOf(points, "Points"),
              std::to_string(game().carTuningExperince.GetCarTuningPointsByCarId("AE86")));
    EXPECT_FLOAT_EQ(rightEdge(), besideSettings);
}

TEST_F(GarageSceneTest, KeysAloneReachTheShopAndLeaveIt) {
    auto& navigator = *garage->scene().FindObjectOfType<UiFocusNavigator>();
    auto& menus = *garage->scene().FindObjectOfType<GarageMenuSwitcher>();
    // The first key focuses the first button of the menu; right walks the bottom row, disabled ones too.
    Tap(Key::Down);
    std::string walked;
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(navigator.focused(), nullptr);
        walked += navigator.focused()->gameObject().name() + " ";
        Tap(Key::Right);
    }
    ASSERT_NE(navigator.focused(), nullptr);
    walked += navigator.focused()->gameObject().name();
    EXPECT_EQ(walked, "UpgradesButton StanceButton PaintButton RimsButton CarListButton ShopButton");
    EXPECT_TRUE(navigator.outlineShown());
    Tap(Key::Return);
    EXPECT_EQ(menus.openMenu(), GarageMenuSwitcher::kShopMenu);
    Tap(Key::Escape);
    EXPECT_EQ(menus.openMenu(), "");
}

// The car on the turntable is framed beside an open side panel, gliding there, and comes back
// to the middle when the panel closes; a steady frame with a panel open allocates nothing.
TEST_F(GarageSceneTest, TheCarStandsBesideAnOpenSidePanel) {
    auto& menus = *garage->scene().FindObjectOfType<GarageMenuSwitcher>();
    GameObject& cameraObject = Find(GarageScene::kCameraObject);
    Camera& camera = *cameraObject.GetComponent<Camera>();
    MouseOrbitImproved& orbit = *cameraObject.GetComponent<MouseOrbitImproved>();
    const Vector2 screen(1280.0f, 720.0f);
    // Where the point the orbit looks at (the car's middle) lands, 0..1 across the screen.
    auto carOnScreen = [&] {
        return camera.WorldToViewportPoint(orbit.target->TransformPoint(orbit.targetOffset), screen.x / screen.y);
    };
    EXPECT_NEAR(carOnScreen().x, 0.5f, 1e-3f);

    struct Case {
        const char* menu;
        const char* panel;
        bool panelOnTheRight;
    };
    for (const Case& c : {Case{GarageMenuSwitcher::kPaintMenu, "PaintMenu", true},
                          Case{GarageMenuSwitcher::kStanceMenu, "StanceMenu", false},
                          Case{GarageMenuSwitcher::kUpgradesMenu, "UpgradesMenu", true}}) {
        SCOPED_TRACE(c.menu);
        menus.Open(c.menu);
        garage->RunFor(0.02f);
        const float firstStep = carOnScreen().x - 0.5f;
        garage->RunFor(1.5f);
        GameObject* panel = &Find(c.panel);
        const std::optional<UiRect> covered = OrbitFraming::CoveredArea(std::span<GameObject* const>(&panel, 1), screen);
        ASSERT_TRUE(covered.has_value());
        const float x = carOnScreen().x;
        if (c.panelOnTheRight) {
            EXPECT_NEAR(x, covered->min.x / 2.0f, 0.01f) << "in the middle of the free part";
            EXPECT_LT(firstStep, 0.0f);
        } else {
            EXPECT_NEAR(x, (covered->max.x + 1.0f) / 2.0f, 0.01f);
            EXPECT_GT(firstStep, 0.0f);
        }
        EXPECT_LT(std::abs(firstStep), std::abs(x - 0.5f) * 0.5f) << "it glides, it does not jump";
        EXPECT_NEAR(carOnScreen().y, 0.5f, 1e-3f) << "beside a side panel the car keeps its height";

        const std::size_t before = testing::AllocationCount();
        garage->engine().RunFrames(30);
        EXPECT_EQ(testing::AllocationCount() - before, 0u);
        Tap(Key::Escape);
        garage->RunFor(1.5f);
        EXPECT_NEAR(carOnScreen().x, 0.5f, 1e-3f) << "back in the middle once the panel closes";
    }
}

TEST_F(GarageSceneTest, ASteadyFrameAllocatesNothing) {
    garage->RunFor(5.0f);  // the car has settled and the view has started turning by itself
    const std::size_t before = testing::AllocationCount();
    garage->engine().RunFrames(100);
    EXPECT_EQ(testing::AllocationCount() - before, 0u);
    // The pointer moving over the menus and the wallets rolling allocate nothing either.
    garage->script().MouseMove({400.0f, 300.0f});
    garage->engine().RunFrames(2);
    garage->setup().game().playerCredits.Add(0);
    garage->engine().RunFrames(2);
    for (int i = 0; i < 30; ++i)
        garage->script().MouseMove({400.0f + 10.0f * static_cast<float>(i), 300.0f}, i);  // queued beforehand
    const std::size_t moving = testing::AllocationCount();
    garage->engine().RunFrames(30);
    EXPECT_EQ(testing::AllocationCount() - moving, 0u);
}

}  // namespace
}  // namespace sr
