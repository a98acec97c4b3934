/*
 * Runs a car shop, its garage and two wallets on one store file in a temporary folder. A rig fills
 * the catalogue, gives a new save its first car and builds the shop in a scene, where the active
 * buttons can be read back as text. Tests write balances to the store, reload the wallets, place a
 * car and then buy or step through the list. The last test kills a child process while it buys,
 * reopens the store and checks the balance against the cars owned.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "car/CarList.h"
#include "car/CarShopList.h"
#include "car/PlayerCarList.h"
#include "events/VoidEvent.h"
#include "garage/Cars.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayerDiamondsData.h"
#include "support/KilledChild.h"

namespace sr {
namespace {

/// A garage of cars priced in cash ("C...") and gems ("P...", premium), a
/// shop over them with its faces as plain objects, and the wallets, all on one store.
struct ShopRig {
    // With the default four cars the shop holds C0, C1 and C2 at 1000, 2000 and 3000 cash and P3
    // at 150 gems. A second rig on the same folder finds the bought list already stored and keeps
    // that save instead of starting over.
    explicit ShopRig(const std::filesystem::path& folder, int carCount = 4)
        : store(PrefStore::FileIn(folder)), garage(store, catalogue), cash(store), gems(store) {
        auto curve = std::make_shared<CarEngineTorquePreset>("flat", std::vector<TorqueCurveKey>{{0, 1}, {1, 1}});
        for (int i = 0; i < carCount; ++i) {
            const bool premium = i % 4 == 3;
            CarSpecs specs;
            specs.CarId = premium ? "P" : "C";
            specs.CarId += std::to_string(i);
            specs.DisplayName = "Car " + specs.CarId;
            specs.CarType = premium ? 1 : 0;
            specs.EnginePreset = curve;
            catalogue.AddCarSpecs(specs);
            CarData record;
            record.carId = specs.CarId;
            defaults.Put(record);
            list.carNames.push_back(specs.CarId);
            list.carPrices.push_back(premium ? 150 : 1000 * (i + 1));
        }
        // A new save owns the first car.
        if (!store.HasKey(PlayerCarList::BoughtCarsKey)) {
            garage.InitializeAllUserCars(defaults);
            garage.BuyCarById(list.carNames[0]);
            garage.SetCurrentCarID(list.carNames[0]);
        } else {
            garage.InitializeAllUserCars(defaults);
        }
        cash.Load();
        gems.Load();
        // The shop pointer is null until Build has run, so the scene is loaded and given a frame
        // before the constructor returns.
        engine.scenes().RegisterScene("Shop", [this](Scene& scene) { Build(scene); });
        engine.scenes().LoadScene("Shop");
        engine.RunFrames(1);
    }

    void Build(Scene& scene) {
        shop = &scene.CreateGameObject("Shop").AddComponent<Cars>();
        shop->allCarsList = &catalogue;
        shop->playerCarList = &garage;
        shop->playerCashData = &cash;
        shop->playerGemsData = &gems;
        shop->store = &store;
        shop->UpdatePerformanceRating = &ratingChanged;
        shop->SetShopList(list);
        auto face = [&](const char* name, Text** price = nullptr) {
            GameObject& object = scene.CreateGameObject(name);
            if (price != nullptr) *price = &object.AddComponent<Text>();
            return &object;
        };
        shop->canBuy = face("canBuy", &shop->canBuyText);
        shop->cantBuy = face("cantBuy", &shop->cantBuyText);
        shop->canBuyGems = face("canBuyGems", &shop->canBuyGemsText);
        shop->cantBuyGems = face("cantBuyGems", &shop->cantBuyGemsText);
        shop->selectCar = face("selectCar");
        shop->tuneSelectedCar = face("tuneSelectedCar");
        shop->testDrive = face("testDrive");
        shop->shopMessage = &scene.CreateGameObject("Message").AddComponent<Text>();
    }

    /// The faces shown, in the order they are declared, with the price of a buy face.
    std::string Faces() const {
        std::string shown;
        auto add = [&](GameObject* face, Text* price) {
            if (!face->activeSelf()) return;
            if (!shown.empty()) shown += " ";
            shown += face->name() + (price != nullptr ? "(" + price->text + ")" : "");
        };
        add(shop->canBuy, shop->canBuyText);
        add(shop->cantBuy, shop->cantBuyText);
        add(shop->canBuyGems, shop->canBuyGemsText);
        add(shop->cantBuyGems, shop->cantBuyGemsText);
        add(shop->selectCar, nullptr);
        add(shop->tuneSelectedCar, nullptr);
        add(shop->testDrive, nullptr);
        return shown;
    }

    // The member order matters. The garage and the wallets are constructed from the store and
    // catalogue above them, and the engine follows everything its scene points to, so it is
    // destroyed while those objects still exist.
    PrefStore store;
    CarList catalogue;
    CarDatabase defaults;
    CarShopList list;
    PlayerCarList garage;
    PlayerCreditsData cash;
    PlayerDiamondsData gems;
    ArchitectureTools::Events::VoidEvent ratingChanged;
    Engine engine;
    Cars* shop = nullptr;
};

class CarShop : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // Sets the balances through the store, from which the wallets then load them. The car is
    // placed last, so the faces are chosen from the new amounts.
    void Show(const std::string& id, int cashAmount, int gemsAmount) {
        rig.store.SetInt(PlayerCreditsData::StoreKey, cashAmount);
        rig.store.SetInt(PlayerDiamondsData::StoreKey, gemsAmount);
        rig.cash.Load();
        rig.gems.Load();
        rig.shop->carPlacer(false, id);
    }

    test::TempFolder folder;
    ShopRig rig{folder.Path()};
};

struct FaceCase {
    const char* name;
    const char* car;  ///< C0 owned and current; C1 owned; C2 priced 3000 cash; P3 priced 150 gems
    int cash;
    int gems;
    const char* faces;
};

class ShopFaces : public CarShop, public ::testing::WithParamInterface<FaceCase> {};

// C1 is bought before Show writes the balances, so each case starts with exactly the amounts it
// names. C0 stays the current car, which is why C1 offers selecting and not tuning.
TEST_P(ShopFaces, FollowOwnershipPriceAndBalance) {
    const FaceCase& c = GetParam();
    rig.garage.BuyCarById("C1");
    Show(c.car, c.cash, c.gems);
    EXPECT_EQ(rig.Faces(), c.faces);
}

// The cases sit on both sides of a price: 3000 cash is enough for C2 and 2999 is not, 150 gems are
// enough for P3 and 149 are not. When one currency falls short, the other (500 gems or 1000000
// cash) must not help.
INSTANTIATE_TEST_SUITE_P(
    Cars, ShopFaces,
    ::testing::Values(FaceCase{"CurrentCarOffersTuning", "C0", 0, 0, "tuneSelectedCar"},
                      FaceCase{"OwnedCarOffersSelecting", "C1", 0, 0, "selectCar"},
                      FaceCase{"CashCarAffordableToTheDollar", "C2", 3000, 0, "canBuy(3000) testDrive"},
                      FaceCase{"CashCarOneShort", "C2", 2999, 500, "cantBuy(3000) testDrive"},
                      FaceCase{"PremiumCarWithExactlyEnoughGems", "P3", 0, 150, "canBuyGems(150) testDrive"},
                      FaceCase{"PremiumCarOneGemShort", "P3", 1000000, 149, "cantBuyGems(150) testDrive"}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

TEST_F(CarShop, BuyingPaysOnceMakesTheCarCurrentAndStoresBoth) {
    int raised = 0;
    struct Counter : ArchitectureTools::Events::IGameEventListener<ArchitectureTools::Events::Void> {
        int* count;
        void OnEventRaised(ArchitectureTools::Events::Void) override { ++*count; }
    } counter;
    counter.count = &raised;
    rig.ratingChanged.RegisterListener(&counter);
    Show("C2", 5000, 7);
    ASSERT_TRUE(rig.shop->buyCar());
    EXPECT_EQ(rig.cash.GetCurrentAmount(), 2000);
    EXPECT_EQ(rig.gems.GetCurrentAmount(), 7);
    EXPECT_EQ(rig.garage.CurrentCarID(), "C2");
    EXPECT_EQ(rig.Faces(), "tuneSelectedCar");
    EXPECT_EQ(raised, 1);
    rig.ratingChanged.UnregisterListener(&counter);

    // What the next run of the game reads back.
    ShopRig reopened(folder.Path());
    // The first rig is still alive here, so these values must have reached the file during the
    // purchase and not when its store was closed.
    EXPECT_EQ(reopened.cash.GetCurrentAmount(), 2000);
    EXPECT_TRUE(reopened.garage.IsCarBought("C2"));
    EXPECT_EQ(reopened.store.GetString(PlayerCarList::CurrentCarKey), "C2");
}

TEST_F(CarShop, APremiumCarIsPaidInGems) {
    Show("P3", 100000, 200);
    ASSERT_TRUE(rig.shop->buyCar());
    EXPECT_EQ(rig.gems.GetCurrentAmount(), 50);
    EXPECT_EQ(rig.cash.GetCurrentAmount(), 100000);
    EXPECT_TRUE(rig.garage.IsCarBought("P3"));
}

struct RefusalCase {
    const char* name;
    const char* car;
    int cash;
    int gems;
    const char* message;
};

class ShopRefusals : public CarShop, public ::testing::WithParamInterface<RefusalCase> {};

// The snapshots are taken after Show, so a difference can only come from buyCar. Comparing the
// keys as well as the bought list catches a refused purchase that leaves a new record behind.
TEST_P(ShopRefusals, ChangeNothingAndSayWhy) {
    const RefusalCase& c = GetParam();
    Show(c.car, c.cash, c.gems);
    const std::vector<std::string> keysBefore = rig.store.Keys();
    const std::string boughtBefore = rig.store.GetString(PlayerCarList::BoughtCarsKey);
    EXPECT_FALSE(rig.shop->buyCar());
    EXPECT_EQ(rig.shop->shopMessage->text, c.message);
    EXPECT_EQ(rig.cash.GetCurrentAmount(), c.cash);
    EXPECT_EQ(rig.gems.GetCurrentAmount(), c.gems);
    EXPECT_EQ(rig.store.GetString(PlayerCarList::BoughtCarsKey), boughtBefore);
    EXPECT_EQ(rig.store.Keys(), keysBefore);
    EXPECT_EQ(rig.garage.CurrentCarID(), "C0");
}

INSTANTIATE_TEST_SUITE_P(
    Cars, ShopRefusals,
    ::testing::Values(RefusalCase{"NotEnoughCash", "C2", 2999, 1000, Cars::kNotEnoughCash},
                      RefusalCase{"GemsDoNotPayForACashCar", "C2", 0, 100000, Cars::kNotEnoughCash},
                      RefusalCase{"NotEnoughGems", "P3", 1000000, 149, Cars::kNotEnoughGems},
                      RefusalCase{"AlreadyOwned", "C0", 1000000, 1000, Cars::kAlreadyOwned}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The list runs C0, C1, C2, P3. Stepping back from C0 stays there, three steps forward reach P3,
// and a fourth changes nothing.
TEST_F(CarShop, StepsThroughTheListWithoutWrappingAround) {
    Show("C0", 0, 0);
    rig.shop->previousCarReplacer();
    EXPECT_EQ(rig.shop->GetActiveCarId(), "C0");
    rig.shop->nextCarReplacer();
    rig.shop->nextCarReplacer();
    rig.shop->nextCarReplacer();
    EXPECT_EQ(rig.shop->GetActiveCarId(), "P3");
    rig.shop->nextCarReplacer();
    EXPECT_EQ(rig.shop->GetActiveCarId(), "P3");
    rig.shop->previousCarReplacer();
    EXPECT_EQ(rig.shop->GetActiveCarId(), "C2");
}

/// A purchase killed at any moment: the store holds the car and its payment together or neither.
TEST(CarShopDurability, AKilledPurchaseNeverSplitsThePaymentFromTheCar) {
    Log::SetConsoleEnabled(false);
    test::TempFolder folder;
    constexpr int kCars = 400;  // cash cars priced 1000, 2000, ...: each purchase shows in the balance
    // Covers all the cash cars, which together cost 60000000, and still fits below the int limit
    // of 2147483647.
    constexpr int kStartCash = 2000000000;
    {
        ShopRig rig(folder.Path(), kCars);
        // Adding the difference gives the same starting balance whatever a new save begins with.
        // The block then closes this rig before a child opens the same store.
        rig.cash.Add(kStartCash - rig.cash.GetCurrentAmount());
    }
    const int killAfterReports[] = {0, 2, 25};
    int purchases = 0;
    for (const int killAfter : killAfterReports) {
        const auto child = test::RunAndKill<int>({killAfter, 0}, [&](const test::ReportPipe<int>& pipe) {
            ShopRig rig(folder.Path(), kCars);
            for (int i = 0; i < kCars; ++i) {
                const std::string& id = rig.list.carNames[static_cast<std::size_t>(i)];
                // Cars from earlier rounds are skipped, as all rounds share one save. An index is
                // sent only after buyCar has returned true, so a reported purchase must be found
                // in the store afterwards.
                if (rig.garage.IsCarBought(id)) continue;
                rig.shop->carPlacer(false, id);
                if (rig.shop->buyCar()) pipe.Send(i);
            }
        });
        ASSERT_TRUE(child.forked);
        purchases += static_cast<int>(child.reports.size());

        PrefStore store(PrefStore::FileIn(folder.Path()));
        const std::string bought = store.GetString(PlayerCarList::BoughtCarsKey);
        long long paid = 0;
        int owned = 0;
        std::string last;
        // Splits the list at its commas. For C0,C1 the first pass stops at position 2 and takes
        // C0. The second finds no comma, so the length 5 is used instead, C1 is taken and start
        // becomes 6, which ends the loop.
        for (std::size_t start = 0; start < bought.size();) {
            const std::size_t comma = std::min(bought.find(',', start), bought.size());
            last = bought.substr(start, comma - start);
            // C<i> costs 1000 * (i + 1) (premium cars are never bought here: the loop buys cash cars only).
            const int index = std::stoi(last.substr(1));
            // C0 came with the new save before the balance was set, so it is not counted. With C0,
            // C1 and C2 owned, paid is 2000 + 3000 = 5000.
            if (index > 0) paid += 1000LL * (index + 1);
            EXPECT_NE(store.GetString(PlayerCarList::CarDataKey(last)).find("\"isBought\":true"), std::string::npos)
                << last << " is in the bought list without its record";
            ++owned;
            start = comma + 1;
        }
        EXPECT_EQ(static_cast<long long>(store.GetInt(PlayerCreditsData::StoreKey)), kStartCash - paid)
            << "the balance and the cars bought disagree after a kill at " << killAfter;
        // Buying also makes the car current, so the current car has to match the newest entry of
        // the bought list after each kill.
        EXPECT_EQ(store.GetString(PlayerCarList::CurrentCarKey), last);
        // The extra one is C0. The count may be higher still, because a purchase can be stored
        // just before the kill cuts off its report.
        EXPECT_GE(owned, purchases + 1) << "a reported purchase was lost";
    }
    EXPECT_GT(purchases, 20);
    Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace sr
