/*
 * Follows research points from their purchase with gems to the car's record and on to the label
 * that shows them. The base fixture loads the catalogue, buys and selects one car, and puts a
 * points manager on that garage. ExchangePage adds a gem wallet and a shop page with a pair of
 * buttons for each pack. Page and label both start following their data when they are enabled, so
 * most tests connect them while inactive, and hide and show them to begin a new visit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/CarDataJson.h"
#include "car/PlayerCarList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Text.h"
#include "progression/PlayerDiamondsData.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "tuning/CarTuningExperinceManager.h"
#include "tuning/ResearchPointsShopController.h"

namespace sr {
namespace {

/// A garage with the starter car bought and selected, on a real catalogue.
class ResearchPoints : public ::testing::Test {
protected:
    // Each step needs the one before: the garage is built on the loaded catalogue, the car is
    // bought once the default cars are in place, and the manager works on the finished garage.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        std::string error;
        ASSERT_TRUE(CarCatalogueLoader::Load(ResourceLoader(), catalogue, error)) << error;
        garage = std::make_unique<PlayerCarList>(store, catalogue.carList);
        garage->InitializeAllUserCars(catalogue.defaultCars);
        garage->BuyCarById("ND5");
        garage->SetCurrentCarID("ND5");
        experience = std::make_unique<CarTuningExperinceManager>(*garage);
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // The live record in memory; Stored below reads the same car back from the store, so tests can
    // tell a change in memory from a saved one.
    CarData& Car() { return *garage->carDatabase().Find("ND5"); }
    CarData Stored() {
        CarData record;
        EXPECT_TRUE(FromJson(store.GetString("carData-ND5"), record, "test"));
        return record;
    }

    // Destroyed in reverse order, so the manager goes before the garage it refers to, and the
    // store before its folder.
    test::TempFolder folder;
    PrefStore store{PrefStore::FileIn(folder.Path())};
    CarCatalogue catalogue;
    std::unique_ptr<PlayerCarList> garage;
    std::unique_ptr<CarTuningExperinceManager> experience;
};

class ExchangePage : public ResearchPoints {
protected:
    void SetUp() override {
        ResearchPoints::SetUp();
        gems.Load();
        Scene& scene = engine.scenes().activeScene();
        page = &scene.CreateGameObject("page");
        // Kept inactive while the shop gets its manager, wallet, store and buttons, so that the
        // first opening finds them all.
        page->SetActive(false);
        shop = &page->AddComponent<ResearchPointsShopController>();
        shop->carTuningExperienceManager = experience.get();
        shop->playerDiamondsData = &gems;
        shop->store = &store;
        // Holds the addresses of the shop's button fields, so the loop below can give each field
        // an object of its own.
        GameObject** buttons[] = {&shop->MiniPackBuyButton,   &shop->MiniPackCantBuyButton,
                                  &shop->MediumPackBuyButton, &shop->MediumPackCantBuyButton,
                                  &shop->BigPackBuyButton,    &shop->BigPackCantBuyButton};
        for (GameObject** button : buttons) *button = &scene.CreateGameObject("button");
    }
    void TearDown() override {
        // The engine is declared before the gems and so would outlive them; without this the page
        // would be closed after its wallet was destroyed.
        engine.scenes().UnloadAll();  // an open page lets go of the gems before they go
        ResearchPoints::TearDown();
    }
    /// Which packs can be bought: mini, medium, big.
    std::array<bool, 3> Offered() const {
        // Exactly one button of each pair must show, so reading the buy button alone is enough for
        // the result.
        EXPECT_NE(shop->MiniPackBuyButton->activeSelf(), shop->MiniPackCantBuyButton->activeSelf());
        EXPECT_NE(shop->MediumPackBuyButton->activeSelf(), shop->MediumPackCantBuyButton->activeSelf());
        EXPECT_NE(shop->BigPackBuyButton->activeSelf(), shop->BigPackCantBuyButton->activeSelf());
        return {shop->MiniPackBuyButton->activeSelf(), shop->MediumPackBuyButton->activeSelf(),
                shop->BigPackBuyButton->activeSelf()};
    }

    Engine engine;
    PlayerDiamondsData gems{store};
    GameObject* page = nullptr;
    ResearchPointsShopController* shop = nullptr;
};

TEST_F(ExchangePage, ButtonsFollowTheGemsAndAPurchasePaysForItsPoints) {
    // Adding the difference brings the wallet to exactly 15, whatever it held before.
    gems.Add(15 - gems.GetCurrentAmount());
    const int pointsBefore = experience->GetCurrentCarTuningPoints();
    page->SetActive(true);
    EXPECT_EQ(Offered(), (std::array<bool, 3>{true, true, false}));

    // The medium pack costs 15 gems for 50 points, which empties the wallet.
    shop->BuyMediumPack();
    EXPECT_EQ(store.GetInt("playerDiamonds"), 0);
    EXPECT_EQ(Stored().tuningPoints, pointsBefore + 50);
    EXPECT_EQ(Offered(), (std::array<bool, 3>{false, false, false}));

    gems.Add(80);  // the page follows the wallet while it is open
    EXPECT_EQ(Offered(), (std::array<bool, 3>{true, true, true}));
    shop->BuyMiniPack();
    shop->BuyMiniPack();
    // The totals cover the whole visit: 50 + 10 + 10 points, for 15 + 3 + 3 gems.
    EXPECT_EQ(shop->RPBought, 70);
    EXPECT_EQ(shop->GemsSpent, 21);
    EXPECT_EQ(store.GetInt("playerDiamonds"), 74);
    // 80 less two mini packs is 74, one gem short of the 75 for the big pack.
    EXPECT_EQ(Offered(), (std::array<bool, 3>{true, true, false}));

    // A new visit counts afresh; a closed page no longer follows the wallet.
    page->SetActive(false);
    page->SetActive(true);
    EXPECT_EQ(shop->RPBought, 0);
    page->SetActive(false);
    // 174 gems would cover the big pack, so a button that stays off shows that the closed page has
    // stopped listening.
    gems.Add(100);
    EXPECT_FALSE(shop->BigPackBuyButton->activeSelf());
}

TEST_F(ExchangePage, APackTheGemsDoNotCoverIsRefusedAndChargesNothing) {
    gems.Add(20 - gems.GetCurrentAmount());
    const int pointsBefore = Stored().tuningPoints;
    page->SetActive(true);
    shop->BuyBigPack();  // 75 gems: not offered, and a stray call buys nothing
    EXPECT_EQ(store.GetInt("playerDiamonds"), 20);
    EXPECT_EQ(Stored().tuningPoints, pointsBefore);
    EXPECT_EQ(experience->GetCurrentCarTuningPoints(), pointsBefore);
    EXPECT_EQ(shop->GemsSpent, 0);
    EXPECT_EQ(Offered(), (std::array<bool, 3>{true, true, false}));
}

TEST_F(ExchangePage, WithoutACurrentCarRecordNothingIsBoughtAndNoGemsAreSpent) {
    gems.Add(100 - gems.GetCurrentAmount());
    const int pointsBefore = Stored().tuningPoints;
    // The selected id has no record, so the points would have nowhere to go; the purchase must
    // stop before the gems are taken.
    garage->SetCurrentCarID("NoSuchCar");
    page->SetActive(true);
    // Started after the page has opened, so it holds only what the purchase logs.
    LogCapture log;
    shop->BuyMiniPack();
    EXPECT_EQ(store.GetInt("playerDiamonds"), 100);
    // The store and the wallet are checked separately, as a charge could show in just one of them.
    EXPECT_EQ(gems.GetCurrentAmount(), 100);
    EXPECT_EQ(Stored().tuningPoints, pointsBefore);
    EXPECT_EQ(shop->GemsSpent, 0);
    EXPECT_EQ(shop->RPBought, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nothing bought"));
}

TEST_F(ResearchPoints, PointsDisplayCountsToTheNewValue) {
    Engine engine;
    GameObject& label = engine.scenes().activeScene().CreateGameObject("points");
    auto& text = label.AddComponent<Text>();
    auto& display = label.AddComponent<CarTuningExperienceDisplayController>();
    display.carTuningExperienceManager = experience.get();
    display.CarTuningPoints = &text;
    engine.RunFrames(1);
    const int start = experience->GetCurrentCarTuningPoints();
    EXPECT_EQ(text.text, std::to_string(start));

    // It was enabled before it had its manager to follow: enable it afresh.
    label.SetActive(false);
    label.SetActive(true);
    experience->AddResearchPointsToCurrentCar(100);
    engine.RunFrames(3);
    // After three frames the number must be strictly between the old and the new value, which
    // proves that it counts up and does not jump.
    EXPECT_GT(display.CurrentCarTuningPoints, start);
    EXPECT_LT(display.CurrentCarTuningPoints, start + 100);
    engine.RunFrames(20);
    EXPECT_EQ(text.text, std::to_string(start + 100));
    // Asking for the same car again must leave the finished count where it is.
    display.UpdateWithDataByCarId("ND5");
    EXPECT_EQ(display.CurrentCarTuningPoints, start + 100);
}

TEST_F(ResearchPoints, AHiddenPointsDisplayShowsTheCurrentCarAgainWhenItIsShown) {
    garage->BuyCarById("AE86");
    CarData& second = *garage->carDatabase().Find("AE86");
    // The two cars get different balances, 7 and 40, so the label's text tells which car it is
    // showing.
    second.tuningPoints = 7;
    garage->PushNewCarState(second);
    Car().tuningPoints = 40;
    Engine engine;
    GameObject& label = engine.scenes().activeScene().CreateGameObject("points");
    label.SetActive(false);
    auto& text = label.AddComponent<Text>();
    auto& display = label.AddComponent<CarTuningExperienceDisplayController>();
    display.carTuningExperienceManager = experience.get();
    display.CarTuningPoints = &text;
    label.SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(text.text, "40");

    // Hidden while the player switches car and earns points, then shown again.
    label.SetActive(false);
    garage->SetCurrentCarID("AE86");
    experience->AddResearchPointsToCurrentCar(5);
    label.SetActive(true);
    // 7 + 5 for the second car, expected before another frame runs: on being shown, the label
    // jumps to the value and does not count up from the old 40.
    EXPECT_EQ(text.text, "12");
    // Further frames must not move it, so no count from the earlier car is left running.
    engine.RunFrames(20);
    EXPECT_EQ(text.text, "12");
}

}  // namespace
}  // namespace sr
