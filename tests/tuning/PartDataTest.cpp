/*
 * Checks how a part widget prices its stages from the car's price and which of its two buy buttons
 * it shows. The first suite calls the pricing alone, on a widget with nothing else attached. The
 * fixture after it builds a whole widget with wallet, texts and buttons while its object is
 * inactive, then activates it, which picks the installed stage and asks for the car to be
 * reloaded. The tests then set selectedStage and call updateEnoughMoney, which must follow each
 * change of selection for the buttons to match.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsData.h"
#include "tuning/PartData.h"

namespace sr {
namespace {

// The index into prices is the stage, and stage 0 is free at every car price.
struct StagePricesCase {
    const char* name;
    int carPrice;
    std::array<int32_t, 4> prices;  ///< what each stage costs for that car
};

class PartDataStagePrices : public ::testing::TestWithParam<StagePricesCase> {};

TEST_P(PartDataStagePrices, GrowWithTheRootOfTheCarPriceInWholeHundreds) {
    Engine engine;
    PartData& widget = engine.scenes().activeScene().CreateGameObject("Engine").AddComponent<PartData>();
    // Each table price is multiplied by the root of carPrice / 35000. For 140000 the ratio is 4
    // and the root 2, so 4000 becomes 8000.
    widget.PriceStagesFor(GetParam().carPrice);
    EXPECT_EQ(widget.customCarPrices, GetParam().prices);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, PartDataStagePrices,
    ::testing::Values(StagePricesCase{"TheReferenceCarPaysTheTable", 35000, {0, 1000, 4000, 12000}},
                      StagePricesCase{"FourTimesThePricePaysTwice", 140000, {0, 2000, 8000, 24000}},
                      // sqrt 2 = 1.414...: 1414, 5656 and 16970 cut to whole hundreds
                      StagePricesCase{"TwiceThePriceIsCutToHundreds", 70000, {0, 1400, 5600, 16900}},
                      StagePricesCase{"AFreeCarPaysNothing", 0, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<StagePricesCase>& info) { return std::string(info.param.name); });

/// The widget on a 140000$ car with 9000$ in the wallet; STREET is owned and installed.
class PartDataWidget : public ::testing::Test {
protected:
    // The object stays inactive until every pointer and callback is set, because showing the
    // widget already uses them.
    PartDataWidget() {
        // The balance is written first, since Load takes it from the store.
        store.SetInt(PlayerCreditsData::StoreKey, 9000);
        cash.Load();
        Scene& scene = engine.scenes().activeScene();
        GameObject& object = scene.CreateGameObject("Turbo");
        object.SetActive(false);
        widget = &object.AddComponent<PartData>();
        widget->playerCurrencies = &cash;
        widget->maxStage = 1;
        widget->currStage = 1;
        widget->stageText = &scene.CreateGameObject("Stage", &object).AddComponent<Text>();
        for (GameObject** button : {&widget->buttonCanBuy, &widget->buttonCantBuy}) {
            *button = &scene.CreateGameObject("Button", &object);
            // The child must be called "Price", the name the Price helper below looks up.
            scene.CreateGameObject("Price", *button).AddComponent<Text>();
        }
        // At this price the stages cost 0, 2000, 8000 and 24000.
        widget->shownCarPrice = [] { return 140000; };
        widget->reloadShownCar = [this] { ++reloads; };
        object.SetActive(true);
    }

    static std::string Price(GameObject* button) {
        return button->transform().Find("Price")->gameObject().GetComponent<Text>()->text;
    }

    // The order matters: the store needs the folder and the wallet needs the store. The engine
    // comes after the wallet, so it is destroyed first, while the widget's wallet pointer is still
    // valid.
    test::TempFolder folder;
    PrefStore store{PrefStore::FileIn(folder.Path())};
    PlayerCreditsData cash{store};
    Engine engine;
    PartData* widget = nullptr;
    int reloads = 0;
};

TEST_F(PartDataWidget, OpensOnTheInstalledStageWithNoButtonAndReloadsTheCarOnShow) {
    // The part's name is taken from the name of its game object.
    EXPECT_EQ(widget->partName, "Turbo");
    EXPECT_EQ(widget->selectedStage, 1);
    EXPECT_EQ(widget->stageText->text, "STREET");
    EXPECT_FALSE(widget->buttonCanBuy->activeSelf());
    EXPECT_FALSE(widget->buttonCantBuy->activeSelf());
    EXPECT_EQ(reloads, 1);
}

TEST_F(PartDataWidget, PricesOnlyTheStagesAboveTheHighestOwned) {
    EXPECT_EQ(widget->GetCustomPrice(0), 0);
    EXPECT_EQ(widget->GetCustomPrice(1), 0);
    EXPECT_EQ(widget->GetCustomPrice(2), 8000);
    // Stages that are skipped must be paid too, so stage 3 costs the prices of stages 2 and 3
    // together. Stage 1 is owned and adds nothing.
    EXPECT_EQ(widget->GetCustomPrice(3), 8000 + 24000);
}

TEST_F(PartDataWidget, ShowsTheButtonTheWalletAllowsWithItsPrice) {
    // 8000 is within the 9000 in the wallet; the 32000 for stage 3 below is not.
    widget->selectedStage = 2;
    widget->updateEnoughMoney();
    EXPECT_TRUE(widget->buttonCanBuy->activeSelf());
    EXPECT_FALSE(widget->buttonCantBuy->activeSelf());
    EXPECT_EQ(Price(widget->buttonCanBuy), "8000");

    widget->selectedStage = 3;
    widget->updateEnoughMoney();
    EXPECT_FALSE(widget->buttonCanBuy->activeSelf());
    EXPECT_TRUE(widget->buttonCantBuy->activeSelf());
    EXPECT_EQ(Price(widget->buttonCantBuy), "32000");

    // Hides both buttons although stage 3 is still selected and not affordable.
    widget->bought();
    EXPECT_FALSE(widget->buttonCanBuy->activeSelf());
    EXPECT_FALSE(widget->buttonCantBuy->activeSelf());
}

TEST_F(PartDataWidget, AStageNotAboveTheInstalledOneShowsNoButton) {
    widget->selectedStage = 1;
    widget->updateEnoughMoney();
    EXPECT_FALSE(widget->buttonCanBuy->activeSelf());
    EXPECT_FALSE(widget->buttonCantBuy->activeSelf());
}

}  // namespace
}  // namespace sr
