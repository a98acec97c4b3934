/*
 * Builds the garage's car list on real game assets and checks its paging, its clicks and its car
 * pictures. The fixture starts without a renderer, so the cards have no textures and the paging
 * test needs no GL; the picture tests bring up a renderer of their own. Pictures live in
 * assets->carPictures, and those tests release their textures before shutting the renderer down.
 * The last test follows a garage record into a dressed car and then into the drawn picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "car/CarList.h"
#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "garage/CaliperRotator.h"
#include "garage/CarItemView.h"
#include "garage/CarListGenerator.h"
#include "garage/CarPictureCache.h"
#include "garage/WheelsTuningController.h"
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
#include "platform/ui/Image.h"
#include "platform/ui/UiRenderer.h"
#include "scenes/CarListPanel.h"
#include "scenes/CarPicturePass.h"
#include "scenes/CarResources.h"
#include "scenes/CarVisuals.h"
#include "scenes/GameAssets.h"
#include "tuning/CarTuningController.h"
#include "ui/UiBuilder.h"

namespace sr {
namespace {

// The folder and engine are declared before the assets that are created from them, so they are
// destroyed after them.
class CarListScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        GameAssetsOptions options;
        options.dataDir = folder.Path();
        std::string error;
        assets = GameAssets::Create(engine, options, error);
        ASSERT_NE(assets, nullptr) << error;
        // The list has one card per car in the garage's database, so the records are filled in
        // before the panel is built.
        assets->playerCarList.InitializeAllUserCars(assets->cars.defaultCars);
        UiBuilder ui(engine.scenes().activeScene());
        canvas = &ui.MakeCanvas("Menus", 5);
        // The callback stores the clicked car's id in `chosen`, where the tests read it.
        panel = CarListPanel::Build(ui, canvas->gameObject(), *assets, [this](const std::string& id) { chosen = id; });
    }
    void TearDown() override {
        assets->carPictures.ReleaseTextures();
        // The console switch is global to the log, so it is turned back on for the tests that
        // follow.
        Log::SetConsoleEnabled(true);
    }
    // The cards of the current page, in list order: every car has its card all the time and paging
    // only switches their objects on and off. front() and back() are therefore the page's first
    // and last car.
    std::vector<CarItemView*> Shown() const {
        std::vector<CarItemView*> shown;
        for (CarItemView* item : panel.list->carItemsList)
            if (item->gameObject().activeSelf()) shown.push_back(item);
        return shown;
    }

    test::TempFolder folder;
    Engine engine;
    std::unique_ptr<GameAssets> assets;
    Canvas* canvas = nullptr;
    CarListPanel panel;
    std::string chosen;
};

TEST_F(CarListScreen, PagesThroughEveryCarAndAClickNamesIt) {
    panel.root->SetActive(true);
    const std::size_t cars = assets->playerCarList.carDatabase().size();
    ASSERT_EQ(panel.list->carItemsList.size(), cars);
    ASSERT_EQ(Shown().size(), 5u);
    EXPECT_EQ(Shown()[0]->carId, assets->playerCarList.carDatabase().begin()->carId);
    EXPECT_EQ(Shown()[0]->carSprite->texture, 0u) << "headless: no pictures";
    EXPECT_EQ(Shown()[0]->ownership->text, "") << "a new garage owns nothing yet";
    Button& next = *panel.root->transform().Find("NextCars")->gameObject().GetComponent<Button>();
    // One click per car is more than the pages need. With 12 cars at 5 a page, two clicks reach
    // the last of three pages and the other ten must leave it there.
    for (std::size_t i = 0; i < cars; ++i) next.Click();
    EXPECT_EQ(panel.list->page(), panel.list->pageCount() - 1) << "the last page stops the stepping";
    EXPECT_EQ(Shown().back()->carId, (assets->playerCarList.carDatabase().end() - 1)->carId);
    Shown().front()->GetComponent<Button>()->Click();
    EXPECT_EQ(chosen, Shown().front()->carId);
}

TEST_F(CarListScreen, ShowsEachCarsPicture) {
    SR_REQUIRE_GL();
    Renderer renderer;
    UiRenderer ui;
    std::string error;
    ASSERT_TRUE(renderer.Initialize(error) && ui.Initialize(UiFontSettings{}, error)) << error;
    // Set before the panel is shown, because the cards' textures are expected as soon as it is
    // active.
    assets->renderer = &renderer;
    panel.root->SetActive(true);
    for (CarItemView* item : Shown()) EXPECT_NE(item->carSprite->texture, 0u) << item->carId;
    // The page with the longest name, whose card wraps it.
    std::size_t longest = 0;
    for (std::size_t i = 0; i < panel.list->carItemsList.size(); ++i) {
        if (panel.list->carItemsList[i]->carName->text.size() > panel.list->carItemsList[longest]->carName->text.size())
            longest = i;
    }
    // Integer division turns a card's index into its page, counted from 0: at 5 a page, card 13 is
    // on page 2.
    panel.list->ShowPage(static_cast<int>(longest) / panel.list->itemsPerPage);
    EXPECT_EQ(panel.list->carItemsList[longest]->carName->LineCount(), 2);
    // Pictures are written only if this variable names a folder; without it both sizes are still
    // drawn and read back, just not saved.
    const char* dir = std::getenv("SR_SHOT_DIR");
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        RenderTarget target;
        ASSERT_TRUE(target.Create(w, h, 1, error)) << error;
        const RenderViewport viewport{target.framebuffer(), w, h};
        renderer.RenderScenes(engine.scenes(), viewport);
        ui.Draw(engine.scenes().activeScene(), nullptr, viewport, 0.02f);
        PixelImage image;
        target.ReadPixels(image);
        if (dir != nullptr) {
            ASSERT_TRUE(image.WritePng(fmt::format("{}/car-list-{}x{}.png", dir, w, h), error)) << error;
        }
        target.Release();
    }
    // Textures have to go while the renderer is still up; the call in TearDown comes after its
    // shutdown.
    assets->carPictures.ReleaseTextures();
    ui.Shutdown();
    renderer.Shutdown();
}

/// Share of the pixels where two pictures of the same size differ clearly.
float ChangedShare(const PixelImage& a, const PixelImage& b) {
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (glm::length(Vector3(a.At(x, y)) - Vector3(b.At(x, y))) > 0.1f) ++changed;
    return static_cast<float>(changed) / static_cast<float>(a.width() * a.height());
}

// The list's pictures dress the car as the turntable does: the record's rims, and the brake
// discs and red calipers behind them.
TEST_F(CarListScreen, PicturesShowTheCarsRimsAndCalipers) {
    Scene& studio = engine.scenes().activeScene();
    GameObject& place = studio.CreateGameObject("Place");
    const CarSpecs& specs = *assets->cars.carList.FindCarSpecs("ND5");
    // A copy, so the rims chosen here dress only the placed car and the garage's record stays
    // stock for the pictures below.
    CarData look = *assets->playerCarList.carDatabase().Find("ND5");
    look.currentFrontRims = look.currentRearRims = "IFORGED_ESSEN";
    GameObject* car = CarPicturePass::PlaceCar(studio, *assets, specs, look, place.transform());
    ASSERT_NE(car, nullptr);
    const CarVisuals* visuals = car->GetComponent<CarVisuals>();
    ASSERT_TRUE(visuals != nullptr && visuals->dressed());
    ASSERT_NE(visuals->brakes(), nullptr);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(visuals->brakes()->calipers[i], nullptr) << i;
        EXPECT_NE(visuals->brakes()->rotors[i], nullptr) << i;
    }
    ASSERT_NE(visuals->wheels(), nullptr);
    EXPECT_EQ(visuals->wheels()->GetComponent<CarTuningController>()->carData.currentFrontRims, "IFORGED_ESSEN");
    // The place is at y = 0, so the car's origin has to sit exactly one wheel radius above it.
    EXPECT_NEAR(car->transform().position().y, CarResources::ChassisFor(specs).wheelRadius, 1e-4f)
        << "standing on its wheels on the place";
    GameObject::Destroy(*car);
    // Destroy alone leaves the removal pending; processing it now takes the placed car out of the
    // scene before the picture pass runs.
    studio.ProcessDestroyed();

    // The checks above need only the assembled objects, so they come before the GL requirement;
    // what follows has to draw.
    SR_REQUIRE_GL();
    Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Initialize(error)) << error;
    // All white, so the only clear red is the calipers'.
    CarData record = *assets->playerCarList.carDatabase().Find("ND5");
    record.bodyColor = record.frontRimsColor = record.rearRimsColor = Color{0.95f, 0.95f, 0.95f, 1.0f};
    assets->playerCarList.PushNewCarState(record);
    // Draws the pictures from the garage's present records and returns the ND5's by value, so
    // `stock` isn't tied to the cache when the second pass runs. A missing picture comes back
    // empty, which the width check below catches.
    auto picture = [&]() -> PixelImage {
        CarPicturePass pass(engine, *assets, renderer);
        EXPECT_TRUE(pass.Run());
        const PixelImage* drawn = assets->carPictures.Find("ND5");
        return drawn != nullptr ? *drawn : PixelImage();
    };
    const PixelImage stock = picture();
    ASSERT_GT(stock.width(), 0);
    record.currentFrontRims = record.currentRearRims = "IFORGED_ESSEN";
    record.frontRimSize = record.rearRimSize = 2;
    assets->playerCarList.PushNewCarState(record);
    const PixelImage fitted = picture();
    // ChangedShare reads both pictures at the same positions, so their sizes have to agree first.
    ASSERT_EQ(fitted.width(), stock.width());
    // The share is small because wheels fill little of the picture: in one of 400 by 200 pixels,
    // 0.002 is 160 pixels.
    EXPECT_GT(ChangedShare(stock, fitted), 0.002f) << "other rims, a size bigger, are drawn on the car";
    assets->carPictures.ReleaseTextures();
    renderer.Shutdown();
}

}  // namespace
}  // namespace sr
