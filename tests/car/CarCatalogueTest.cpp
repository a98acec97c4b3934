/*
 * Checks that the shipped car data loads and that its specifications, default records, shop lists
 * and body meshes agree with each other. A second group damages a copy of that data and expects
 * the load to fail with a message naming the file and, where there is one, the field. The first
 * fixture loads the real assets anew for each test; the second works in a temporary folder, where
 * the order is copy, edit, load. The last test covers how the resource loader picks its root and
 * which paths it turns down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "car/CarBalanceCalculationTools.h"
#include "car/CarCatalogueLoader.h"
#include "car/PlayerDataManager.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/JsonRecord.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

class ShippedCatalogue : public ::testing::Test {
protected:
    // The load sits in SetUp and not in a constructor because a failed ASSERT has to return from a
    // void function. GoogleTest then skips the test body, so no test runs on a half-filled
    // catalogue.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(
            CarCatalogueLoader::Load(ResourceLoader(ResourceLoader::DefaultRoot(nullptr)), catalogue, error))
            << error;
        // Reached only after a successful load, and needed before the tests that read stages and
        // ratings.
        catalogue.carList.UpdateAllCarStages();
    }
    CarCatalogue catalogue;
};

// The starter car is added to the reference names by hand, and specifications and shop must both
// match the result exactly. Sets make the order in the files irrelevant; the default records are
// compared by count.
TEST_F(ShippedCatalogue, HoldsEveryReferenceCarAndTheStarterCar) {
    std::set<std::string> expected(PlayerDataManager::carNames.begin(), PlayerDataManager::carNames.end());
    expected.insert("ND5");
    std::set<std::string> loaded;
    for (const CarSpecs& specs : catalogue.carList.AllCarsSpecs()) loaded.insert(specs.CarId);
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(catalogue.defaultCars.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(catalogue.shop.carNames.begin(), catalogue.shop.carNames.end()),
              expected);
    for (const char* curve : {"NaturallyAspirated", "Turbo", "LargeV8", "Rotary", "ElectricFlat"})
        EXPECT_EQ(catalogue.torquePresets.count(curve), 1u) << curve;
}

TEST_F(ShippedCatalogue, RatingsSpreadOverEveryClass) {
    std::set<int> classes;
    for (const auto& preset : catalogue.carList.AllCarStages())
        classes.insert(CarBalanceCalculationTools::CalculatePerformanceIndex(preset.PerformanceRating));
    // Comparing whole sets demands that each class from 0 to 8 has at least one car stage and that
    // no stage falls outside them.
    EXPECT_EQ(classes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The starter car begins in the lowest class.
    EXPECT_EQ(catalogue.carList.FindCarSpecs("ND5")->GetStagePerformanceRating(0) / 100, 1);
}

// GemPriceLimit divides the two currencies: a premium car must cost less than it, in gems, and any
// other car at least that much, in cash. Gem prices must also exceed the starting gems, so a new
// player cannot buy a premium car at once.
TEST_F(ShippedCatalogue, PricesFitANewPlayersWallet) {
    constexpr int kStartCash = 25000;
    constexpr int kStartGems = 10;
    int affordable = 0;
    // Names and prices are parallel lists, so one index must serve both.
    for (std::size_t i = 0; i < catalogue.shop.carNames.size(); ++i) {
        const std::string& id = catalogue.shop.carNames[i];
        const int price = catalogue.shop.carPrices[i];
        if (catalogue.carList.IsCarPremium(id)) {
            EXPECT_LT(price, CarShopList::GemPriceLimit) << id;
            EXPECT_GT(price, kStartGems) << id;
        } else {
            EXPECT_GE(price, CarShopList::GemPriceLimit) << id;
            affordable += price <= kStartCash ? 1 : 0;
        }
    }
    EXPECT_GT(affordable, 0);
    // Integer division: with 38 cars in the shop the bound is 9, so at most 8 may be within reach
    // of the starting cash.
    EXPECT_LT(affordable, static_cast<int>(catalogue.shop.carNames.size()) / 4);
}

TEST_F(ShippedCatalogue, DefaultRecordsAreStockCarsOnStandardRims) {
    for (const CarData& record : catalogue.defaultCars) {
        EXPECT_FALSE(record.isBought) << record.carId;
        EXPECT_EQ(record.engineStage, 0) << record.carId;
        EXPECT_EQ(record.currentFrontRims, "JSF") << record.carId;
        EXPECT_FALSE(record.bodyPaintType.empty()) << record.carId;
    }
}

TEST_F(ShippedCatalogue, EveryBodyShapeBuildsACarOfItsSize) {
    for (const CarSpecs& specs : catalogue.carList.AllCarsSpecs()) {
        const auto mesh = ProceduralMeshes::CarBody(specs.BodyShape);
        ASSERT_NE(mesh, nullptr) << specs.CarId;
        EXPECT_GT(mesh->triangleCount(), 0u) << specs.CarId;
        // A NaN or an infinity in one coordinate carries into the sum, so a single test covers all
        // three.
        for (const Vertex& v : mesh->vertices())
            ASSERT_TRUE(std::isfinite(v.position.x + v.position.y + v.position.z)) << specs.CarId;
        // The car lies along z, with its width on x and its height on y.
        const Vector3 size = mesh->bounds().max - mesh->bounds().min;
        EXPECT_NEAR(size.z, specs.BodyShape.length, 0.1f) << specs.CarId;
        // The body builder adds mirrors outside the body width, and flared arches bulge past it.
        EXPECT_GE(size.x, specs.BodyShape.width - 0.05f) << specs.CarId;
        // Flare counts once for each side and 0.25 is left for the mirrors. A body 1.8 wide with a
        // flare of 0.05 may measure from 1.75 to 2.15.
        EXPECT_LE(size.x, specs.BodyShape.width + 2.0f * specs.BodyShape.archFlare + 0.25f) << specs.CarId;
        EXPECT_NEAR(size.y, specs.BodyShape.height, 0.15f) << specs.CarId;
    }
}

/// A copy of the shipped assets that a test may break.
class BrokenAssets : public ::testing::Test {
protected:
    void SetUp() override { CopyShippedAssets(); }

    void CopyShippedAssets() {
        const std::filesystem::path source = ResourceLoader::DefaultRoot(nullptr) / "cars";
        // Clears earlier edits, and is also required because copy_file reports an error when the
        // target already exists.
        std::filesystem::remove_all(folder.Path() / "cars");
        std::filesystem::create_directories(folder.Path() / "cars");
        for (const auto& entry : std::filesystem::directory_iterator(source))
            std::filesystem::copy_file(entry.path(), folder.Path() / "cars" / entry.path().filename());
    }

    // Parses one copied file, lets the caller change the tree and writes it back to the same path.
    // The reader is closed first so that the file is not open twice.
    void Edit(const char* file, const std::function<void(OrderedJson&)>& change) {
        const std::filesystem::path path = folder.Path() / file;
        std::ifstream in(path);
        OrderedJson json = OrderedJson::parse(in);
        in.close();
        change(json);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a load reads it.
        std::ofstream(path) << json.dump(2);
    }

    // Runs a complete load into a throwaway catalogue and returns its message. A load that
    // unexpectedly succeeds fails the test here.
    std::string LoadError() {
        CarCatalogue catalogue;
        std::string error;
        EXPECT_FALSE(CarCatalogueLoader::Load(ResourceLoader(folder.Path()), catalogue, error));
        return error;
    }

    test::TempFolder folder;
};

TEST_F(BrokenAssets, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* file;
        std::function<void(OrderedJson&)> change;
        // Only the start of the message, so a case may stop before a part that depends on the
        // data, such as the car lacking a default record.
        const char* expected;
    };
    // Each change breaks one rule: a wrong type, a missing or unknown field, a value out of range,
    // or a name that another file does not know. Indexes in the messages count from zero, so
    // changing the price of the last of 38 cars is reported as carPrices[37].
    const Case cases[] = {
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][2]["MaxWeight"] = "heavy"; },
         "cars/car_specs.json: cars[2].MaxWeight: expected an integer"},
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][0].erase("BaseSpeedLimit"); },
         "cars/car_specs.json: cars[0].BaseSpeedLimit: missing"},
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][1]["EnginePreset"] = "Steam"; },
         "cars/car_specs.json: cars[1].EnginePreset: no torque curve named Steam"},
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][3]["BodyShape"]["wheelbase"] = 9.0; },
         "cars/car_specs.json: cars[3].BodyShape.wheelbase: out of range"},
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][3]["BodyShape"]["beltlineHeight"] = 1.5; },
         "cars/car_specs.json: cars[3].BodyShape.beltlineHeight: not below the roof"},
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][3]["BodyShape"]["headLamps"] = "square"; },
         "cars/car_specs.json: cars[3].BodyShape.headLamps: 'square' is not one of slim, round, popup, hidden"},
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][3]["BodyShape"]["archFlare"] = 0.5; },
         "cars/car_specs.json: cars[3].BodyShape.archFlare: out of range"},
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][3]["BodyShape"]["spoiler"] = 2; },
         "cars/car_specs.json: cars[3].BodyShape.spoiler: expected a non-empty string"},
        {"cars/car_specs.json", [](OrderedJson& j) { j["cars"][4]["MaxEngineTorque"] = 60; },
         "cars/car_specs.json: cars[4].MaxEngineTorque: below its Base value"},
        {"cars/torque_curves.json", [](OrderedJson& j) { j["presets"][0]["keys"][1]["y"] = true; },
         "cars/torque_curves.json: presets[0].keys[1].y: expected a number"},
        {"cars/default_garage.json", [](OrderedJson& j) { j["cars"][5]["enginStage"] = 1; },
         "cars/default_garage.json: cars[5].enginStage: unknown field"},
        {"cars/default_garage.json", [](OrderedJson& j) { j["cars"][5]["engineStage"] = 4; },
         "cars/default_garage.json: cars[5].engineStage: stage out of range"},
        {"cars/default_garage.json", [](OrderedJson& j) { j["cars"].erase(0); },
         "cars/default_garage.json: cars: no default record for"},
        {"cars/shop.json", [](OrderedJson& j) { j["carPrices"][j["carNames"].size() - 1] = 20000; },
         "cars/shop.json: carPrices[37]: a premium car is priced in gems"},
        {"cars/shop.json", [](OrderedJson& j) { j["carNames"][0] = "DeLorean"; },
         "cars/shop.json: carNames[0]: no car specification for DeLorean"},
        {"cars/performance_colors.json", [](OrderedJson& j) { j["PerformanceLevelColors"].erase(8); },
         "cars/performance_colors.json: PerformanceLevelColors: expected 9 colours"},
    };
    for (const Case& c : cases) {
        // Without a fresh copy, the damage from the previous case would remain and could be
        // reported in place of this one.
        CopyShippedAssets();
        Edit(c.file, c.change);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. The loads in the failure text run only when the check fails.
        EXPECT_EQ(LoadError().rfind(c.expected, 0), 0u)
            << "got: " << LoadError() << "\nwanted: " << c.expected;
    }
}

TEST_F(BrokenAssets, TextThatIsNotJsonOrAMissingFileStopsTheLoad) {
    // The array is cut off in the middle, so parsing fails before there is a field to name, and
    // the message has "(file)" in that place.
    std::ofstream(folder.Path() / "cars/shop.json") << "{\"carNames\": [";
    EXPECT_EQ(LoadError(), "cars/shop.json: (file): not valid JSON");
    std::filesystem::remove(folder.Path() / "cars/shop.json");
    EXPECT_EQ(LoadError().rfind("cars/shop.json: cannot be read", 0), 0u);
}

TEST(ResourceLoader, FindsTheFolderAndStaysInsideIt) {
    EXPECT_EQ(ResourceLoader::DefaultRoot("/opt/assets"), std::filesystem::path("/opt/assets"));
    EXPECT_EQ(ResourceLoader::DefaultRoot(""), std::filesystem::path(SR_SOURCE_DIR) / "assets");
    const ResourceLoader loader(ResourceLoader::DefaultRoot(nullptr));
    std::string error;
    EXPECT_TRUE(loader.LoadText("cars/shop.json", error).has_value());
    // The second path begins inside the root but climbs out: cars, back to the root, then its
    // parent. The third is absolute, and joining an absolute path to a folder with std::filesystem
    // discards the folder.
    for (const char* path : {"../CMakeLists.txt", "cars/../../CMakeLists.txt", "/etc/passwd", ""}) {
        EXPECT_FALSE(loader.LoadText(path, error).has_value()) << path;
        // Looks for the word itself because a file that merely cannot be read would fail the load
        // too.
        EXPECT_NE(error.find("refused"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace sr
