/*
 * Checks the rating badge, the component that feeds it and the per-car data component on live
 * engine objects. The fixture puts one bought car into a garage backed by a store in a temporary
 * folder. A rating flows from that garage through the injector to the display, which turns it into
 * a letter, a number text and a badge colour from a colour list. Edits flow the other way: from
 * the data component's copy to the garage's database and the store, once pushed.
 */
#include <gtest/gtest.h>

#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/CarList.h"
#include "car/PerformanceRatingColorList.h"
#include "car/PerformanceRatingDisplayController.h"
#include "car/PerformanceRatingDisplayDataInjector.h"
#include "car/PlayerCarList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "vehicle/CarDataController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

// Members are built in declaration order and destroyed in reverse. The folder must exist before
// the store opens its file there, and the garage is constructed from the store and the catalogue,
// so it has to stay below both.
class CarComponents : public ::testing::Test {
protected:
    void SetUp() override {
        auto flat =
            std::make_shared<CarEngineTorquePreset>("flat", std::vector<TorqueCurveKey>{{0, 1}, {1, 1}});
        CarSpecs specs;
        specs.CarId = "FLAT";
        specs.EnginePreset = flat;
        specs.BaseEngineTorque = 200;
        specs.MaxEngineTorque = 300;
        // Equal base and maximum hold boost at 100 % whatever the boost stage, so torque grows
        // with the engine stage alone.
        specs.BaseTurboTorqueMult = specs.MaxTurboTorqueMult = 100;
        specs.BaseEngineRPM = 6500;
        specs.MaxEngineRPM = 7400;
        specs.BaseSpeedLimit = 190;
        specs.MaxSpeedLimit = 250;
        catalogue.AddCarSpecs(specs);
        CarData record;
        record.carId = "FLAT";
        defaults.Put(record);
        garage.InitializeAllUserCars(defaults);
        garage.BuyCarById("FLAT");
        garage.SetCurrentCarID("FLAT");
        // Nine reds in steps of 1/8 give each class its own colour, so a wrong index shows: class
        // 3 has red 0.375.
        for (int i = 0; i < 9; ++i) colors.PerformanceLevelColors[i] = {i / 8.0f, 0.0f, 0.0f, 1.0f};
    }

    test::TempFolder folder;
    PrefStore store{PrefStore::FileIn(folder.Path())};
    CarList catalogue;
    CarDatabase defaults;
    PlayerCarList garage{store, catalogue};
    PerformanceRatingColorList colors;
    Engine engine;
};

TEST_F(CarComponents, RatingDisplayShowsLetterNumberAndClassColour) {
    auto& display = engine.scenes()
                        .activeScene()
                        .CreateGameObject("rating")
                        .AddComponent<PerformanceRatingDisplayController>();
    display.performanceRatingColorList = &colors;
    // 433 lies in the class from 400 to 499, index 3 counted from F = 0, hence the letter C and
    // the fourth colour.
    display.UpdatePerformanceRating(433);
    EXPECT_EQ(display.performanceRank(), "C");
    EXPECT_EQ(display.performanceIndex(), "433");
    EXPECT_EQ(display.performanceRankBg(), colors.PerformanceLevelColors[3]);
}

// The class letter reads on every shipped badge colour: white on the darker ones, near black on
// the light grey, green, teal, orange and yellow, where white fell to about 2.5:1.
TEST_F(CarComponents, TheClassLetterStandsOutOnEveryShippedBadge) {
    // Black on white and a colour on itself are the two ends of the contrast scale, 21 and 1; they
    // check the measure before it judges the badges.
    EXPECT_NEAR(PerformanceRatingDisplayController::ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0f, 0.01f);
    EXPECT_NEAR(PerformanceRatingDisplayController::ContrastRatio({0.4f, 0.5f, 0.6f, 1}, {0.4f, 0.5f, 0.6f, 1}), 1.0f,
                1e-5f);
    CarCatalogue shipped;
    ResourceLoader resources;
    std::string error;
    ASSERT_TRUE(CarCatalogueLoader::Load(resources, shipped, error)) << error;
    GameObject& object = engine.scenes().activeScene().CreateGameObject("rating");
    auto& display = object.AddComponent<PerformanceRatingDisplayController>();
    display.performanceRatingColorList = &shipped.ratingColors;
    display.performanceRankText = &engine.scenes().activeScene().CreateGameObject("letter", &object).AddComponent<Text>();
    display.performanceRankBgImage = &object.AddComponent<Image>();
    for (int classIndex = 0; classIndex < 9; ++classIndex) {
        // Gives 100, 200 and so on up to 900, one rating for each of the nine classes.
        display.UpdatePerformanceRating(100 + 100 * classIndex);
        SCOPED_TRACE(display.performanceRank());
        const Vector4& letter = display.performanceRankText->color;
        EXPECT_GE(PerformanceRatingDisplayController::ContrastRatio({letter.x, letter.y, letter.z, 1.0f},
                                                                    display.performanceRankBg()),
                  3.0f);
    }
}

TEST_F(CarComponents, InjectorShowsTheCurrentCarWhenActivated) {
    GameObject& object = engine.scenes().activeScene().CreateGameObject("rating");
    // Kept inactive while the pointers are wired. Nothing calls UpdateInfo before the first
    // expectations, so the figures there can come only from the activation.
    object.SetActive(false);
    auto& display = object.AddComponent<PerformanceRatingDisplayController>();
    display.performanceRatingColorList = &colors;
    auto& injector = object.AddComponent<PerformanceRatingDisplayDataInjector>();
    injector.playerCarList = &garage;
    injector.displayController = &display;
    object.SetActive(true);
    EXPECT_EQ(display.performanceIndex(), "196");  // the flat-curve car at stock
    EXPECT_EQ(display.performanceRank(), "F");
    // A changed record shows on the next update, computed afresh.
    garage.carDatabase().Find("FLAT")->engineStage = 3;
    injector.UpdateInfo();
    // Engine stage 3 lifts torque from 200 to 300, so the stock rating cannot remain.
    EXPECT_NE(display.performanceIndex(), "196");
}

TEST_F(CarComponents, CarDataControllerEditsACopyUntilPushed) {
    GameObject& car = engine.scenes().activeScene().CreateGameObject("car");
    car.SetActive(false);  // a template: no driving, just the records
    auto& controller = car.AddComponent<VDK_CarControllerV3>();
    controller.carSpecs = catalogue.FindCarSpecs("FLAT");
    auto& data = car.AddComponent<CarDataController>();
    data.carList = &garage;
    data.InitReferences();
    EXPECT_EQ(data.carController, &controller);
    // Takes the copy into carData; the edit below leaves the database at stage 0 until the push.
    data.InitializeCarData();
    data.carData.engineStage = 3;
    EXPECT_EQ(garage.carDatabase().Find("FLAT")->engineStage, 0);
    EXPECT_EQ(data.GetCarSetupState()->PerformanceRating, 196);  // the live record, not the copy
    data.PushNewCarState();
    EXPECT_EQ(garage.carDatabase().Find("FLAT")->engineStage, 3);
    // Looks for the raw JSON text, so it also relies on the writer putting no space after the
    // colon.
    EXPECT_NE(store.GetString("carData-FLAT").find("\"engineStage\":3"), std::string::npos);
}

}  // namespace
}  // namespace sr
