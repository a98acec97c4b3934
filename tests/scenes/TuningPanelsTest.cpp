/*
 * Builds the garage's tuning panels over a fresh save and works them as a player would, by
 * clicking buttons and moving sliders. The clicks act at once, without running frames, and the
 * tests then read the captions, which faces are active and what reached the store. Two further
 * tests check the layout: one places the panel elements on several screen sizes, the other renders
 * the panels and samples a pixel of a button. The fixture must have the car and the wallet ready
 * before it builds the panels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "car/CarDataJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRenderer.h"
#include "scenes/GameAssets.h"
#include "scenes/RewardedOffersPanel.h"
#include "scenes/ResearchExchangePanel.h"
#include "scenes/TuningScreens.h"
#include "scenes/UpgradesPanel.h"
#include "tuning/Parts.h"
#include "tuning/StanceMenuController.h"
#include "ui/UiBuilder.h"
#include "ui/UiFitToScreen.h"

namespace sr {
namespace {

/// The two tuning panels on a canvas over a new game that owns the S15.
class TuningPanels : public ::testing::Test {
protected:
    // The S15 is bought, made current and given 120 tuning points before the screens are built, so
    // the panels start from a car that can afford its first research.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        GameAssetsOptions options;
        options.dataDir = folder.Path();
        std::string error;
        assets = GameAssets::Create(engine, options, error);
        ASSERT_NE(assets, nullptr) << error;
        PlayerCarList& garage = assets->playerCarList;
        garage.InitializeAllUserCars(assets->cars.defaultCars);
        garage.BuyCarById("S15");
        garage.SetCurrentCarID("S15");
        assets->playerCredits.CreateNewSave();
        CarData& record = *garage.carDatabase().Find("S15");
        record.tuningPoints = 120;
        // Changing the record alone is not enough for the tests: the garage is told of the new
        // state through this call, as it is again where a test changes the points.
        garage.PushNewCarState(record);

        UiBuilder ui(engine.scenes().activeScene());
        canvas = &ui.MakeCanvas("Menus", 5);
        TuningScreens screens = TuningScreens::Build(ui, canvas->gameObject(), *assets, {}, [] { return nullptr; });
        upgrades = screens.upgrades;
        stance = screens.stance;
        exchange = screens.exchange;
        offers = screens.offers;
    }
    // The scenes must be emptied by hand because the engine is declared before the assets and so
    // outlives them; the panels in its scenes would otherwise still be there when the assets are
    // destroyed.
    void TearDown() override {
        // The panels listen to the wallets and the garage: they go before the assets do.
        engine.scenes().UnloadAll();
        Log::SetConsoleEnabled(true);
    }

    // The name must exist under the root and carry a Button, as a reference cannot report a miss.
    // Inactive faces can be asked for too, which is how the tests check that one is not on offer.
    Button& ButtonNamed(GameObject& root, const char* name) {
        Transform* t = root.transform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return *t->gameObject().GetComponent<Button>();
    }
    // Reads the car back from its saved text and not from the garage's record in memory, so a test
    // that uses it also proves that the change was written.
    CarData Stored() {
        CarData record;
        EXPECT_TRUE(FromJson(assets->store.GetString("carData-S15"), record, "test"));
        return record;
    }

    // The folder is declared first and so is destroyed last, after the assets that keep their data
    // in it.
    test::TempFolder folder;
    Engine engine;
    std::unique_ptr<GameAssets> assets;
    Canvas* canvas = nullptr;
    UpgradesPanel upgrades;
    StancePanel stance;
    ResearchExchangePanel* exchange = nullptr;
    RewardedOffersPanel* offers = nullptr;
};

TEST_F(TuningPanels, TheFacesOnScreenResearchAndBuy) {
    upgrades.root->SetActive(true);
    Button& research = ButtonNamed(*upgrades.root, "EngineResearch");
    ASSERT_TRUE(research.gameObject().activeInHierarchy());
    EXPECT_EQ(UiBuilder::CaptionOf(research)->text, "30 RP<br>RESEARCH");  // the S15 lists 51000: trunc(1.204 * 25)
    // Research costs 30 of the 120 points. No frame runs between the clicks, so the panel has to
    // switch from the RESEARCH face to the UPGRADE face within this call.
    research.OnPointerClick();
    Button& upgrade = ButtonNamed(*upgrades.root, "EngineUpgrade");
    ASSERT_TRUE(upgrade.gameObject().activeInHierarchy());
    EXPECT_EQ(UiBuilder::CaptionOf(upgrade)->text, "5100$<br>UPGRADE");
    upgrade.OnPointerClick();
    EXPECT_EQ(Stored().engineStage, 1);
    // 25000 less 5100 leaves 19900, and the next line checks that the wallet in memory agrees with
    // the stored amount.
    EXPECT_EQ(assets->store.GetInt("playerCash"), 25000 - 5100);
    EXPECT_EQ(assets->store.GetInt("playerCash"), assets->playerCredits.GetCurrentAmount());
}

TEST_F(TuningPanels, GetMoreLeadsToTheExchangeAndBackWithThePointsBought) {
    CarData& record = *assets->playerCarList.carDatabase().Find("S15");
    // 20 points fall short of the 30 that the research costs, so the engine row offers its GetMore
    // face instead.
    record.tuningPoints = 20;
    assets->playerCarList.PushNewCarState(record);
    assets->playerDiamonds.CreateNewSave();  // 10 gems
    upgrades.root->SetActive(true);
    ButtonNamed(*upgrades.root, "EngineGetMore").OnPointerClick();
    EXPECT_FALSE(upgrades.root->activeSelf());
    ASSERT_TRUE(exchange->root->activeSelf());
    // Ten gems do not reach the medium pack, so its CantBuy face is the one showing.
    EXPECT_TRUE(ButtonNamed(*exchange->root, "MediumPackCantBuy").gameObject().activeSelf());
    ButtonNamed(*exchange->root, "MiniPackBuy").OnPointerClick();
    // The mini pack adds 10 points to the 20 and takes 3 of the 10 gems, which leaves 30 points
    // and 7 gems.
    EXPECT_EQ(Stored().tuningPoints, 30);
    EXPECT_EQ(assets->store.GetInt("playerDiamonds"), 7);
    ButtonNamed(*exchange->root, "ExchangeDone").OnPointerClick();
    EXPECT_FALSE(exchange->root->activeSelf());
    ASSERT_TRUE(upgrades.root->activeSelf());
    EXPECT_TRUE(ButtonNamed(*upgrades.root, "EngineResearch").gameObject().activeSelf()) << "30 RP now reach it";

    // Emptying the wallet first means that, once the research is done, the upgrade cannot be paid
    // for and the GetCash face takes its place.
    assets->playerCredits.Spend(assets->playerCredits.GetCurrentAmount());
    ButtonNamed(*upgrades.root, "EngineResearch").OnPointerClick();
    ASSERT_TRUE(ButtonNamed(*upgrades.root, "EngineGetCash").gameObject().activeSelf());
    ButtonNamed(*upgrades.root, "EngineGetCash").OnPointerClick();
    EXPECT_FALSE(upgrades.root->activeSelf());
    ASSERT_TRUE(offers->root->activeSelf()) << "GET CASH offers the rewarded videos";
    // No ads were started here: the watch buttons wait for a video.
    EXPECT_TRUE(ButtonNamed(*offers->root, "CashLoading").gameObject().activeSelf());
    EXPECT_FALSE(ButtonNamed(*offers->root, "CashWatch").gameObject().activeSelf());
    // Closing the offers leads back to the upgrades panel that opened them, as closing the
    // exchange did.
    ButtonNamed(*offers->root, "OffersDone").OnPointerClick();
    EXPECT_FALSE(offers->root->activeSelf());
    EXPECT_TRUE(upgrades.root->activeSelf());
}

TEST_F(TuningPanels, TheStanceSlidersStoreWhenSaved) {
    stance.root->SetActive(true);
    Slider& height = *stance.stance->HeightSlider;
    EXPECT_EQ(height.minValue, -6.0f);
    // The slider's own range reaches down to -6, but the value is held at 0 while the car is at
    // stage 0. Raising it by 1 is accepted below.
    height.SetValue(-6.0f);
    EXPECT_EQ(stance.stance->HeightValueText->text, "0") << "stage 0 cannot lower the car";
    height.SetValue(1.0f);
    stance.stance->SaveChanges();
    // The one height slider sets both the front and the rear.
    EXPECT_EQ(Stored().frontHeight, 1);
    EXPECT_EQ(Stored().rearHeight, 1);
}

/// Every element of a root lies inside the canvas.
void ExpectInsideCanvas(GameObject& root, const Vector2& canvasSize, const char* screen) {
    std::vector<RectTransform*> rects = root.GetComponentsInChildren<RectTransform>(true);
    for (RectTransform* rect : rects) {
        const UiPlacement p = UiLayout::Place(rect->gameObject(), canvasSize);
        // The corners are in the element's own space and must be converted before they can be
        // compared with the canvas.
        const Vector2 low = p.ToCanvas(p.rect.min);
        const Vector2 high = p.ToCanvas(p.rect.max);
        // Half a unit of slack absorbs rounding: on a canvas 1280 wide, a right edge at 1280.5
        // still passes.
        EXPECT_TRUE(low.x >= -0.5f && low.y >= -0.5f && high.x <= canvasSize.x + 0.5f && high.y <= canvasSize.y + 0.5f)
            << rect->gameObject().name() << " of " << root.name() << " leaves the " << screen << " canvas";
    }
}

TEST_F(TuningPanels, StayOnScreenOnDesktopsAndWidePhones) {
    upgrades.root->SetActive(true);
    stance.root->SetActive(true);
    // The first two sizes are both 16:9 and differ only in resolution; the phone is 20:9.
    for (const auto& [screen, size] : {std::pair{"1280x720", Vector2(1280, 720)}, std::pair{"1920x1080", Vector2(1920, 1080)},
                                       std::pair{"2400x1080 phone", Vector2(2400, 1080)}}) {
        for (GameObject* root : {upgrades.root, stance.root}) {
            auto* fit = root->GetComponent<UiFitToScreen>();
            ASSERT_NE(fit, nullptr);
            // No frame runs here, so the screen size is set by hand and the fitting step called
            // directly. It has to come before the placement checks, and is repeated for each size
            // on the same panels.
            fit->screenSize = size;
            fit->LateUpdate();
        }
        const Vector2 canvasSize = canvas->CanvasSize(size);
        ExpectInsideCanvas(*upgrades.root, canvasSize, screen);
        ExpectInsideCanvas(*stance.root, canvasSize, screen);
        ExpectInsideCanvas(*exchange->root, canvasSize, screen);
    }
}

// Draws both panels; with SR_SHOT_DIR set the pictures are kept there for a look.
TEST_F(TuningPanels, AreDrawnWithTheirPrimaryFace) {
    SR_REQUIRE_GL();
    Renderer renderer;
    UiRenderer ui;
    std::string error;
    // The UI renderer is initialised only if the scene renderer succeeded, and the error text is
    // that of the one that failed.
    ASSERT_TRUE(renderer.Initialize(error) && ui.Initialize(UiFontSettings{}, error)) << error;
    upgrades.root->SetActive(true);
    // The research is done first so that the UPGRADE face, whose colour is sampled below, is the
    // one showing.
    ButtonNamed(*upgrades.root, "EngineResearch").OnPointerClick();
    stance.root->SetActive(true);
    const char* dir = std::getenv("SR_SHOT_DIR");
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        RenderTarget target;
        ASSERT_TRUE(target.Create(w, h, 1, error)) << error;
        const RenderViewport viewport{target.framebuffer(), w, h};
        // The scene is drawn first and the UI over it, into the same target; the pixels are read
        // back only after both.
        renderer.RenderScenes(engine.scenes(), viewport);
        ui.Draw(engine.scenes().activeScene(), nullptr, viewport, 0.02f);
        PixelImage image;
        target.ReadPixels(image);
        if (dir != nullptr) {
            ASSERT_TRUE(image.WritePng(fmt::format("{}/tuning-panels-{}x{}.png", dir, w, h), error)) << error;
        }
        // The engine's UPGRADE face is accent-filled: find its middle on screen.
        GameObject& face = ButtonNamed(*upgrades.root, "EngineUpgrade").gameObject();
        const Vector2 screen(static_cast<float>(w), static_cast<float>(h));
        const UiPlacement p = UiLayout::Place(face, canvas->CanvasSize(screen));
        // Placement is in canvas units, so the scale factor turns the centre into pixels of this
        // target.
        const Vector2 centre = p.ToCanvas(p.rect.center()) * canvas->ScaleFactor(screen);
        // Canvas y counts upwards and image rows downwards: at a height of 720, a centre at y 200
        // is read from row 520. The sample lies 60 pixels left of the middle.
        const Vector4 pixel = image.At(static_cast<int>(centre.x) - 60, h - static_cast<int>(centre.y));
        // Strong red with little blue tells the accent fill from the rest; green is left
        // unchecked.
        EXPECT_GT(pixel.x, 0.7f) << w << "x" << h;
        EXPECT_LT(pixel.z, 0.4f) << w << "x" << h;
        target.Release();
    }
    // Shut down in the reverse of the order in which they were initialised.
    ui.Shutdown();
    renderer.Shutdown();
}

}  // namespace
}  // namespace sr
