/*
 * Checks the rim catalogue from two sides: the real asset must load with a price for each rim, and
 * broken JSON written to a temporary asset folder must be refused with an error that names the
 * faulty part.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "garage/WheelDatabase.h"
#include "platform/core/Log.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

TEST(WheelDatabaseTest, TheShippedCatalogueHoldsTheDefaultRimAndPricesEveryRim) {
    WheelDatabase db;
    std::string error;
    ASSERT_TRUE(WheelDatabase::Load(ResourceLoader(), db, error)) << error;
    EXPECT_GE(db.GetRimsIndexByName("JSF"), 0) << "a new car's rim must be in the catalogue";
    EXPECT_EQ(db.GetRimsIndexByName("NO_SUCH_RIM"), -1);
    for (int i = 0; i < db.size(); ++i) {
        EXPECT_GT(db.GetRimsPriceByIndex(i), 0) << db.GetRimsNameByIndex(i);
        // Looking up each name must lead back to its own index. Two rims with the same name would
        // fail here, since one lookup cannot return both indexes.
        EXPECT_EQ(db.GetRimsIndexByName(db.GetRimsNameByIndex(i)), i);
    }
}

struct BadCatalogue {
    const char* name;
    const char* json;
    const char* problem;  ///< part of the error
};

class WheelDatabaseLoad : public ::testing::TestWithParam<BadCatalogue> {};

TEST_P(WheelDatabaseLoad, AMalformedCatalogueIsRefusedNamingTheField) {
    Log::SetConsoleEnabled(false);
    test::TempFolder assets;
    std::filesystem::create_directories(assets.Path() / "cars");
    // The folder must exist first, because a file stream does not create directories. The
    // temporary stream is closed at the end of this statement, so Load reads a complete file.
    std::ofstream(assets.Path() / WheelDatabase::kAssetFile) << GetParam().json;
    WheelDatabase db;
    // A value put in beforehand shows whether a failed load touches the caller's database.
    db.rimNames = {"KEPT"};
    std::string error;
    EXPECT_FALSE(WheelDatabase::Load(ResourceLoader(assets.Path()), db, error));
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
    EXPECT_EQ(db.rimNames, std::vector<std::string>{"KEPT"}) << "nothing half-loaded";
    Log::SetConsoleEnabled(true);
}

// A duplicate is reported at the second of the two entries, hence index 1 in the expected text.
INSTANTIATE_TEST_SUITE_P(
    Cases, WheelDatabaseLoad,
    ::testing::Values(BadCatalogue{"Empty", R"({"rims": []})", "at least one rim"},
                      BadCatalogue{"Duplicate", R"({"rims": [{"id": "A", "price": 1}, {"id": "A", "price": 2}]})",
                                   "rims[1].id: duplicate rim A"},
                      BadCatalogue{"CommaInId", R"({"rims": [{"id": "A,B", "price": 1}]})", "rims[0].id"},
                      BadCatalogue{"NegativePrice", R"({"rims": [{"id": "A", "price": -5}]})", "rims[0].price"},
                      BadCatalogue{"UnknownKey", R"({"rims": [{"id": "A", "price": 5, "colour": 1}]})", "colour"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
