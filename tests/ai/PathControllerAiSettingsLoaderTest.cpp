/*
 * Checks that the AI path settings come out of the shipped asset as written, and that a damaged
 * asset is refused with an exact message. The good case goes through Load and compares the result
 * with the same file parsed independently by ShippedAsset. The broken cases start from that parsed
 * JSON, change it in memory and hand the text to Parse. The last test carries the same refusal up
 * to GameAssets::Create, working on a temporary copy of the assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ai/PathControllerAiSettings.h"
#include "ai/PathControllerAiSettingsLoader.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/TempFolder.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"

namespace sr {
namespace {

using L = PhysicsLayers;

/// The shipped asset's text as a JSON object, to break one field at a time.
nlohmann::ordered_json ShippedAsset() {
    std::string error;
    const auto text = ResourceLoader().LoadText(PathControllerAiSettingsLoader::AssetFile, error);
    EXPECT_TRUE(text.has_value()) << error;
    // A failed read is recorded above but does not end the function, since fatal assertions need a
    // void return. The fallback "{}" lets parse return an empty object instead of throwing on
    // empty text.
    return nlohmann::ordered_json::parse(text.value_or("{}"));
}

TEST(PathControllerAiSettingsLoader, TheShippedAssetLoadsWithTheBattleMasks) {
    PathControllerAiSettings s;
    std::string error;
    ASSERT_TRUE(PathControllerAiSettingsLoader::Load(ResourceLoader(), s, error)) << error;
    // Corridors see traffic, the other race car and the barriers; brake probes only cars.
    EXPECT_EQ(s.allPlayersObstacles, L::Mask({L::kTraffic, L::kSeeThroughCarVisuals, L::kBarriers}));
    EXPECT_EQ(s.playersTrafficObstacles, L::Mask({L::kTraffic, L::kSeeThroughCarVisuals}));
    EXPECT_EQ(s.allAiObstacles, L::Mask({L::kTraffic, L::kCars, L::kBarriers}));
    EXPECT_EQ(s.aiTrafficObstacles, L::Mask({L::kTraffic, L::kCars}));
    // Every number read from the file, none left at its code default by accident.
    const auto json = ShippedAsset();
    // The expected values are read from the asset, so retuning these numbers needs no change here.
    // json is const, so operator[] cannot add a key: each one named must exist in the file.
    EXPECT_FLOAT_EQ(s.brakeRayLengthMax, json["brakeRayLengthMax"].get<float>());
    EXPECT_FLOAT_EQ(s.tractionLimitMin, json["tractionLimitMin"].get<float>());
    EXPECT_FLOAT_EQ(s.brakeRayWidthMult, json["brakeRayWidthMult"].get<float>());
    EXPECT_FLOAT_EQ(s.steeringHelperFrequency, json["steeringHelperFrequency"].get<float>());
}

// One way to damage the asset. name becomes the test's suffix, so it must be unique and
// alphanumeric; breakIt is a plain function pointer, so its lambdas cannot capture; error is
// compared whole, not as a fragment.
struct BrokenAsset {
    const char* name;
    void (*breakIt)(nlohmann::ordered_json&);
    const char* error;
};

class PathControllerAiSettingsLoaderErrors : public ::testing::TestWithParam<BrokenAsset> {};

TEST_P(PathControllerAiSettingsLoaderErrors, NameTheFileAndTheFieldAndKeepTheSettings) {
    auto json = ShippedAsset();
    GetParam().breakIt(json);
    PathControllerAiSettings s;
    s.brakeRayLengthMax = -7.0f;  // a value no file holds: the settings must stay untouched
    std::string error;
    EXPECT_FALSE(PathControllerAiSettingsLoader::Parse(json.dump(), s, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(s.brakeRayLengthMax, -7.0f);
    // With the sentinel above, this shows that neither a number nor a mask was written before the
    // refusal.
    EXPECT_EQ(s.allAiObstacles, 0u);
}

// The misspelt key in Unknown is deliberate: the real field stays in place, so the error is about
// the extra key and not a missing one. Indices in messages count from zero, so replacing entry 1
// is reported as [1].
INSTANTIATE_TEST_SUITE_P(
    Cases, PathControllerAiSettingsLoaderErrors,
    ::testing::Values(
        BrokenAsset{"Missing", [](auto& j) { j.erase("brakeRayLengthMax"); },
                    "ai/path_controller.json: brakeRayLengthMax: missing"},
        BrokenAsset{"Unknown", [](auto& j) { j["brakeRayLenghtMax"] = 80; },
                    "ai/path_controller.json: brakeRayLenghtMax: unknown field"},
        BrokenAsset{"WrongType", [](auto& j) { j["tractionLimitMin"] = "1.0"; },
                    "ai/path_controller.json: tractionLimitMin: expected a number, found string \"1.0\""},
        BrokenAsset{"OutOfRange", [](auto& j) { j["brakeRayWidthMult"] = 0; },
                    "ai/path_controller.json: brakeRayWidthMult: out of range 0.1..100: number 0"},
        BrokenAsset{"UpperBelowLower",
                    [](auto& j) {
                        // Both bounds are set, so the case does not depend on the shipped values:
                        // 60 is below 90, and the upper field is the one reported.
                        j["brakeRayLengthMin"] = 90;
                        j["brakeRayLengthMax"] = 60;
                    },
                    "ai/path_controller.json: brakeRayLengthMax: below brakeRayLengthMin"},
        BrokenAsset{"UnknownLayer", [](auto& j) { j["allAiObstacles"][1] = "Car"; },
                    "ai/path_controller.json: allAiObstacles[1]: unknown layer string \"Car\""},
        BrokenAsset{"LayerNotAName", [](auto& j) { j["aiTrafficObstacles"] = {10}; },
                    "ai/path_controller.json: aiTrafficObstacles[0]: expected a layer name, found number 10"},
        BrokenAsset{"EmptyMask",
                    [](auto& j) { j["playersTrafficObstacles"] = nlohmann::ordered_json::array(); },
                    "ai/path_controller.json: playersTrafficObstacles: expected at least one layer name"}),
    [](const ::testing::TestParamInfo<BrokenAsset>& info) { return std::string(info.param.name); });

TEST(PathControllerAiSettingsLoader, NotJsonIsRefused) {
    PathControllerAiSettings s;
    std::string error;
    // The text stops after a comma with the object still open. No field can be blamed, so "(file)"
    // stands in the field's place.
    EXPECT_FALSE(PathControllerAiSettingsLoader::Parse("{\"brakeRayLengthMin\": 30,", s, error));
    EXPECT_EQ(error, "ai/path_controller.json: (file): not valid JSON");
}

TEST(PathControllerAiSettingsLoader, TheGameStartsOnlyWithAGoodAsset) {
    test::TempFolder data;
    test::TempFolder assetsCopy;
    std::filesystem::copy(ResourceLoader::DefaultRoot(nullptr), assetsCopy.Path(),
                          std::filesystem::copy_options::recursive);
    GameAssetsOptions options;
    options.dataDir = data.Path();
    options.assetsRoot = assetsCopy.Path();
    {
        // This engine and its assets are destroyed at the end of the block, before the asset is
        // overwritten and a second engine is made.
        Engine engine;
        std::string error;
        auto assets = GameAssets::Create(engine, options, error);
        ASSERT_NE(assets, nullptr) << error;
        EXPECT_EQ(assets->highwayBattles->pathControllerAiSettings.aiTrafficObstacles,
                  L::Mask({L::kTraffic, L::kCars}));
    }
    auto json = ShippedAsset();
    json.erase("tractionLimitMax");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Create reads it.
    std::ofstream(assetsCopy.Path() / PathControllerAiSettingsLoader::AssetFile) << json.dump();
    Engine engine;
    std::string error;
    EXPECT_EQ(GameAssets::Create(engine, options, error), nullptr);
    EXPECT_EQ(error, "ai/path_controller.json: tractionLimitMax: missing");
}

}  // namespace
}  // namespace sr
