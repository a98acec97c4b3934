/*
 * Plays the garage's menus and the ads through the real game: each test runs an example script in
 * it, requires exit status 0, then reads what the run left behind. The evidence is the preference
 * store, the car records kept in it as JSON, the screenshots and the analytics log. Tests that
 * need a starting state set it with `prefs set` or `boot` before the script. Those that must show
 * nothing else changed snapshot the store first, edit the snapshot to the expected result and
 * compare the whole maps.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/GlTestContext.h"
#include "support/GameOnOwnSave.h"
#include "platform/render/PixelImage.h"
#include "platform/ui/ColorPicker.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

/// The garage's tuning menus played end to end by the scripted player, from
/// the example scripts, on a save of the test's own.
class GarageTuningFlows : public test::GameOnOwnSave {
protected:
    GarageTuningFlows() : GameOnOwnSave("sr_tuning_flows_") {}
    // Returns the exit status of the run and leaves its text in `output` for failure messages.
    // Screenshots go to `shots` inside the test's folder, where the tests look for them by name.
    int Automate(const std::string& example, const std::string& size, std::string& output) {
        return Run("automate " + std::string(SR_SOURCE_DIR) + "/examples/automate/" + example + " --out " +
                       (folder / "shots").string() + " --size " + size,
                   &output);
    }
    // Reads the store afresh on each call, so it shows the record as the last run left it. With
    // exceptions off, text that is not JSON gives a discarded value instead of throwing.
    nlohmann::json Record(const std::string& carId) {
        return nlohmann::json::parse(Prefs()["carData-" + carId], nullptr, false);
    }
};

TEST_F(GarageTuningFlows, UpgradesResearchBuyAndExchange) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("upgrades.txt", "1280x720", output), 0) << output;
    const nlohmann::json nd5 = Record("ND5");
    EXPECT_EQ(nd5["boostStage"], 2);
    // 100 points to begin with, 74 spent on research and 10 gained by the exchange: 36 remain.
    EXPECT_EQ(nd5["tuningPoints"], 100 - 74 + 10);
    EXPECT_TRUE(fs::exists(folder / "shots" / "exchange.png"));
}

TEST_F(GarageTuningFlows, StanceLowersAndRaisesPerAxleAndKeepsItOnLeaving) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("stance.txt", "1280x720", output), 0) << output;
    const nlohmann::json nd5 = Record("ND5");
    // Opposite signs on the two axles show that each is stored on its own; a shared or swapped
    // height would fail one of the checks.
    EXPECT_EQ(nd5["frontHeight"], -2);
    EXPECT_EQ(nd5["rearHeight"], 2);
}

// Closing the menu stores the heights in the same record as the points. Were an older copy of the
// record written back then, the 10 bought points would be lost and 26 would remain instead of 36.
TEST_F(GarageTuningFlows, ResearchPointsBoughtFromTheStanceMenuStayWhenItCloses) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("stance_points.txt", "1280x720", output), 0) << output;
    const nlohmann::json nd5 = Record("ND5");
    EXPECT_EQ(nd5["tuningPoints"], 100 - 74 + 10);
    // Bought points add to the balance but leave the count of points used at the 74 spent.
    EXPECT_EQ(nd5["rpUsed"], 74);
    EXPECT_EQ(nd5["frontHeight"], -2);
    EXPECT_EQ(nd5["rearHeight"], -2);
}

TEST_F(GarageTuningFlows, FineTuningByKeysAndMouseSetsEachAxleAndTheBrakesAndKeepsThem) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("fine_tune.txt", "1280x720", output), 0) << output;
    const nlohmann::json nd5 = Record("ND5");
    // The axles get different values for both height and camber, so a change applied to the wrong
    // axle shows.
    EXPECT_EQ(nd5["rearHeight"], -2);
    EXPECT_EQ(nd5["frontHeight"], 0);
    EXPECT_EQ(nd5["brakeBias"], 80);
    EXPECT_EQ(nd5["frontCamber"], -3);
    EXPECT_EQ(nd5["rearCamber"], 0);
    EXPECT_EQ(nd5["tuningPoints"], 100) << "the rest of the record as it was";
}

TEST_F(GarageTuningFlows, ARepaintOutOfReachIsEarnedThroughItsGetCashAndBought) {
    SR_REQUIRE_GL();
    std::string output;
    // Sets the balance before the script starts. It ends at 2000, so what the script earns exceeds
    // the price of the paint by 1000.
    ASSERT_EQ(Run("prefs set playerCash 1000", &output), 0) << output;
    ASSERT_EQ(Automate("paint_get_cash.txt", "1280x720", output), 0) << output;
    EXPECT_EQ(Record("ND5")["bodyPaintType"], "METALLIC");
    EXPECT_EQ(Prefs()["playerCash"], "2000");
}

TEST_F(GarageTuningFlows, TheShopPagesAndBuysOnANarrowWindow) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("shop_narrow.txt", "640x800", output), 0) << output;
    // The car bought also becomes the current one, so this one key shows that the purchase went
    // through.
    EXPECT_EQ(Prefs()["CurrentCarID"], "AE86");
}

// From a new save: buy the cheapest cash car, its engine's and suspension's next
// stages, lower it; the store then differs from the new game's in exactly these.
TEST_F(GarageTuningFlows, AFirstCarTunedChangesExactlyItsPurchasesInTheStore) {
    SR_REQUIRE_GL();
    std::string output;
    // Booting first writes the new game's store, so the snapshot below holds its defaults and the
    // final comparison shows just what the script changed.
    ASSERT_EQ(Run("boot", &output), 0) << output;
    // Exactly what the exchange for 50 research points costs: the balance is expected to be 0
    // afterwards.
    ASSERT_EQ(Run("prefs set playerDiamonds 15", &output), 0) << output;
    std::map<std::string, std::string> expected = Prefs();
    ASSERT_EQ(Automate("first_upgrade.txt", "1920x1080", output), 0) << output;
    std::map<std::string, std::string> after = Prefs();

    // Parsed from the snapshot already taken, and checked to be an object before its fields are
    // read.
    const nlohmann::json ae86 = nlohmann::json::parse(after["carData-AE86"], nullptr, false);
    ASSERT_TRUE(ae86.is_object()) << after["carData-AE86"];
    EXPECT_EQ(ae86["isBought"], true);
    EXPECT_EQ(ae86["engineStage"], 1);
    EXPECT_EQ(ae86["suspensionStage"], 1);
    // The 50 points bought less 26 and 13 for the two stages leave 11, so the car itself came with
    // none.
    EXPECT_EQ(ae86["tuningPoints"], 50 - 26 - 13);
    EXPECT_EQ(ae86["rpUsed"], 26 + 13);
    EXPECT_EQ(ae86["frontHeight"], -2);
    EXPECT_EQ(ae86["rearHeight"], -2);
    for (const char* untouched : {"boostStage", "gearboxStage", "weightStage", "brakesStage"}) EXPECT_EQ(ae86[untouched], 0);

    expected["playerCash"] = "7350";  // 25000 - 15000 - 1500 - 1150
    expected["playerDiamonds"] = "0";
    expected["allUserCarsNames"] = "ND5,AE86";
    expected["CurrentCarID"] = "AE86";
    // Copied from the result, so the map comparison says nothing about this record: the field
    // checks above are what test it.
    expected["carData-AE86"] = after["carData-AE86"];
    expected["UserFlow:TuningOpened"] = "1";   // the upgrades opened once
    expected["UserFlow:RpExchanged"] = "50";  // the research points bought in all
    // Compares whole maps, so a key that was added, lost or changed beyond those listed above
    // fails the test.
    EXPECT_EQ(after, expected);
    for (const char* shot : {"garage.png", "shop.png", "upgrades.png", "stance.png", "garage-tuned.png"})
        EXPECT_TRUE(fs::exists(folder / "shots" / shot)) << shot;
}

/// Share of the pixels round the car on the turntable in a 1280x720 shot (framed in the middle of
/// the screen left of the side panel) that are a clear blue.
float BlueShareOfTheCar(const fs::path& png) {
    PixelImage image;
    std::string error;
    if (!image.ReadPng(png.string(), error)) {
        // The function returns a value, which rules out ASSERT here. The failure has to be
        // recorded explicitly, since -1 would pass a check for a small share.
        ADD_FAILURE() << error;
        return -1.0f;
    }
    int blue = 0;
    int all = 0;
    // In a 1280x720 shot this covers rows 302 to 445 and columns 256 to 511, 36864 pixels in all.
    // The bounds are percentages of the image, so they fit the car just where the layout matches
    // that shot.
    for (int y = image.height() * 42 / 100; y < image.height() * 62 / 100; ++y) {
        for (int x = image.width() * 20 / 100; x < image.width() * 40 / 100; ++x) {
            const Vector4 p = image.At(x, y);
            // Blue must lead both other channels, so white highlights and greys do not count:
            // (0.2, 0.4, 0.6) passes, (0.5, 0.5, 0.6) does not.
            if (p.z > p.x + 0.25f && p.z > p.y + 0.12f) ++blue;
            ++all;
        }
    }
    return static_cast<float>(blue) / static_cast<float>(all);
}

TEST_F(GarageTuningFlows, PaintAndRimsAreBoughtStoredAndDrawn) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("paint_and_rims.txt", "1280x720", output), 0) << output;
    const nlohmann::json nd5 = Record("ND5");
    EXPECT_EQ(nd5["bodyPaintType"], "METALLIC");
    // Compared with a tolerance because the colour went through decimal text and back to float.
    EXPECT_NEAR(nd5["bodyColor"]["b"].get<float>(), 0.9f, 1e-4f);
    EXPECT_EQ(nd5["frontRimsPaintType"], "MATTE");
    EXPECT_EQ(nd5["rearRimsPaintType"], "MATTE");
    EXPECT_LT(nd5["frontRimsColor"]["r"].get<float>(), 0.05f);
    EXPECT_EQ(nd5["currentFrontRims"], "IFORGED_ESSEN");
    EXPECT_EQ(nd5["currentRearRims"], "IFORGED_ESSEN");
    // The list starts with its separator, so one bought rim reads as a comma followed by the id.
    EXPECT_EQ(nd5["boughtFrontRims"], ",IFORGED_ESSEN");
    EXPECT_EQ(nd5["boughtRearRims"], ",IFORGED_ESSEN");
    EXPECT_EQ(nd5["frontRimSize"], 2);
    EXPECT_EQ(nd5["rearRimSize"], 2);
    // 15400 of the new game's 25000 went on the paint and the rims.
    EXPECT_EQ(Prefs()["playerCash"], "9600");
    // Drawn so: the red starter car on the turntable is blue once repainted.
    EXPECT_LT(BlueShareOfTheCar(folder / "shots" / "paint-before.png"), 0.02f);
    // About 11060 of the 36864 pixels sampled, against fewer than 738 allowed before the repaint.
    EXPECT_GT(BlueShareOfTheCar(folder / "shots" / "paint-body-blue.png"), 0.3f);
    EXPECT_GT(BlueShareOfTheCar(folder / "shots" / "rims-fitted.png"), 0.3f) << "the stored paint stays on";
}

TEST_F(GarageTuningFlows, TheFourFinishesAreShownAndNothingIsBought) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("boot", &output), 0) << output;
    // Taken after the boot, so that the defaults a first start writes are not mistaken for changes
    // made by the previews.
    const std::map<std::string, std::string> before = Prefs();
    ASSERT_EQ(Automate("paint_finishes.txt", "1280x720", output), 0) << output;
    for (const char* shot : {"finish-gloss.png", "finish-metallic.png", "finish-matte.png", "finish-chrome.png"})
        EXPECT_GT(BlueShareOfTheCar(folder / "shots" / shot), 0.2f) << shot;
    EXPECT_EQ(Prefs(), before) << "a preview is not a purchase";
}

TEST_F(GarageTuningFlows, TheColourPickerPaintsByKeysAlone) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("paint_by_keys.txt", "1280x720", output), 0) << output;
    // The starter car's red (0.8, 0.05, 0.08): four presses down and five left from value 0.8 and
    // saturation 0.9375, the hue kept.
    const nlohmann::json colour = Record("ND5")["bodyColor"];
    // The record holds red, green and blue while the keys move saturation and value, so the stored
    // colour is converted back before it is checked.
    const Vector3 hsv = ColorPicker::RgbToHsv(
        Vector3(colour["r"].get<float>(), colour["g"].get<float>(), colour["b"].get<float>()));
    // Each press moves 0.05: four down take the value from 0.8 to 0.6, five left take the
    // saturation from 0.9375 to 0.6875.
    EXPECT_NEAR(hsv.z, 0.6f, 1e-3f);
    EXPECT_NEAR(hsv.y, 0.6875f, 1e-3f);
    EXPECT_NEAR(hsv.x, ColorPicker::RgbToHsv(Vector3(0.8f, 0.05f, 0.08f)).x, 0.05f);
    EXPECT_EQ(Prefs()["playerCash"], "22500");
}

/// The ads around races and the rewarded videos, played by the scripted player from the
/// example scripts on the local ad network (5 s interstitials, 15 s videos).
using AdFlows = GarageTuningFlows;

// `AdFlows` is an alias of the fixture above, so these tests get the same helpers and a save of
// their own but are listed under a separate suite name.
TEST_F(AdFlows, AnInterstitialBeforeTheThirdBattle) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("interstitial.txt", "1280x720", output), 0) << output;
    EXPECT_TRUE(fs::exists(folder / "shots" / "interstitial.png"));
}

TEST_F(AdFlows, TheOffersTheVideoAndTheInterstitialByTheKeysAlone) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("prefs set playerCash 100", &output), 0) << output;
    ASSERT_EQ(Automate("ads_by_keys.txt", "1920x1080", output), 0) << output;
    // The 100 set beforehand plus the 5000 of one rewarded video.
    EXPECT_EQ(Prefs()["playerCash"], "5100");
    for (const char* shot : {"offers-focus.png", "video-focus.png", "interstitial-focus.png"})
        EXPECT_TRUE(fs::exists(folder / "shots" / shot)) << shot;
    // The offer's own events, each a JSON object of its line.
    std::ifstream log(folder / "data" / "analytics.jsonl");
    // Holds two shapes of entry: the id of a design event as it is, and a resource event joined as
    // item type, item id and amount, such as "AdReward RewardedAdsCash 5000".
    std::set<std::string> seen;
    for (std::string line; std::getline(log, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(event.is_object()) << line;
        if (event["event"] == "design") seen.insert(event["id"].get<std::string>());
        if (event["event"] == "resource") seen.insert(event["itemType"].get<std::string>() + " " +
                                                      event["itemId"].get<std::string>() + " " +
                                                      std::to_string(event["amount"].get<int>()));
    }
    // A log that could not be opened leaves the set empty, so it fails here rather than passing
    // unnoticed.
    for (const char* expected : {"UserFlow:RewardedCashClicked:1_Times", "UserFlow:RewardCashGranted:1_Times",
                                 "AdReward RewardedAdsCash 5000", "UserFlow:HighwayBattleInterShow:1_Times"})
        EXPECT_TRUE(seen.count(expected)) << expected;
}

TEST_F(AdFlows, ARewardedVideoDoublesTheBattleReward) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("boot", &output), 0) << output;
    std::map<std::string, std::string> before = Prefs();
    ASSERT_EQ(Automate("double_reward.txt", "1280x720", output), 0) << output;
    std::map<std::string, std::string> after = Prefs();
    // 25000 from the new game plus 600 for the win and 600 for the video.
    EXPECT_EQ(after["playerCash"], "26200") << "the win's 600 paid twice";
    // The doubled experience reaches the car's record with the race's: twice the race's share.
    const nlohmann::json was = nlohmann::json::parse(before["carData-ND5"], nullptr, false);
    const nlohmann::json now = nlohmann::json::parse(after["carData-ND5"], nullptr, false);
    ASSERT_TRUE(was.is_object() && now.is_object());
    // Points and experience are joined into one number at 100 experience a point, so a rollover
    // still counts as a gain: from 100 points and 80 experience to 101 and 20 is 10120 - 10080 =
    // 40.
    const int gained = (now["tuningPoints"].get<int>() * 100 + now["tuningExperience"].get<int>()) -
                       (was["tuningPoints"].get<int>() * 100 + was["tuningExperience"].get<int>());
    // Needed beside the parity check, which a gain of 0 would also pass.
    EXPECT_GT(gained, 0);
    EXPECT_EQ(gained % 2, 0) << "the experience was paid twice, in equal parts";
}

TEST_F(AdFlows, ATestDriveOfACarNotOwnedLeavesTheGarageAsItWas) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("boot", &output), 0) << output;
    std::map<std::string, std::string> expected = Prefs();
    ASSERT_EQ(Automate("test_drive.txt", "1280x720", output), 0) << output;
    std::map<std::string, std::string> after = Prefs();
    // The run moves the track's milestone ring (and pays any milestone it passes), as any free drive
    // does; nothing else changes: no car bought, no statistics or experience on either car, the
    // grant used up.
    ASSERT_TRUE(after.count("allUserTrackStates")) << "the run's points reach the ring";
    // The presence check has to come first: `[]` would add a missing key to both maps and the
    // final comparison would still hold.
    expected["allUserTrackStates"] = after["allUserTrackStates"];
    // Analytics counts every race started and the menus and offers used.
    for (const auto& [key, value] : after) {
        // Takes over the counters found after the run. A counter that disappeared stays in
        // `expected` and fails the comparison.
        if (key == "race_launch" || key.rfind("UserFlow:", 0) == 0) expected[key] = value;
    }
    EXPECT_EQ(after["playerCash"], "25000") << "a short drive passes no milestone";
    // This key is not adjusted in `expected`, so the comparison below also requires the new game's
    // store to hold "0" for it.
    EXPECT_EQ(after["testDriveGranted"], "0");
    EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace sr
