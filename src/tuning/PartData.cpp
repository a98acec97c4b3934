/*
 * Prices a part's stages by the shown car's value and decides which of two buy buttons appears.
 * Enabling scales the prices, then resets the selection to the installed stage with both buttons
 * hidden. updateEnoughMoney later sums the scaled prices and compares them with the cash.
 * PriceStagesFor has to run before a price is asked, as customCarPrices starts out all zero.
 */
#include "tuning/PartData.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progression/WalletData.h"

namespace sr {

namespace {

// At this car price the scale is 1, so the authored stage prices apply as they stand.
constexpr float kReferenceCarPrice = 35000.0f;

}  // namespace

const char* PartData::StageName(int stage) {
    return stage >= 0 && stage < static_cast<int>(StageNames.size())
               ? StageNames[static_cast<std::size_t>(stage)]
               : "";
}

void PartData::OnEnable() {
    PriceStagesFor(shownCarPrice ? shownCarPrice() : 0);
    UpdateAll();
    if (reloadShownCar) reloadShownCar();
}

void PartData::PriceStagesFor(int carPrice) {
    // A price below zero cannot be a car's; it prices the stages at nothing.
    const float scale = std::sqrt(std::max(static_cast<float>(carPrice), 0.0f) / kReferenceCarPrice);
    for (std::size_t k = 0; k < prices.size(); ++k) {
        const int scaled = static_cast<int>(scale * static_cast<float>(prices[k]));
        // Integer division drops the last two digits. A 70000 car has a scale of about 1.414, so a
        // stage price of 1000 becomes 1414 and then 1400.
        customCarPrices[k] = scaled / 100 * 100;
    }
}

void PartData::UpdateAll() {
    partName = gameObject().name();
    selectedStage = currStage;
    if (stageText != nullptr) stageText->text = StageName(selectedStage);
    SetActiveIfPresent(buttonCanBuy, false);
    SetActiveIfPresent(buttonCantBuy, false);
}

int PartData::GetCustomPrice(int stageToBuy) const {
    if (stageToBuy <= maxStage) return 0;
    int price = 0;
    const int last = std::min(stageToBuy, static_cast<int>(customCarPrices.size()) - 1);
    // Both ends are clamped to the table, so an odd stage number cannot index outside it. With
    // maxStage 1 and stageToBuy 3 on a 35000 car, stages 2 and 3 are summed: 4000 + 12000 = 16000.
    for (int k = std::max(maxStage + 1, 0); k <= last; ++k)
        price += customCarPrices[static_cast<std::size_t>(k)];
    return price;
}

void PartData::updateEnoughMoney() {
    // For the installed stage or a lower one there is nothing to buy, and the buttons stay as they
    // are.
    if (currStage >= selectedStage) return;
    const int price = GetCustomPrice(selectedStage);
    // A missing wallet counts as no cash, so only a price of 0 is then affordable.
    const int cash = playerCurrencies != nullptr ? playerCurrencies->GetCurrentAmount() : 0;
    const bool affordable = cash >= price;
    SetActiveIfPresent(buttonCanBuy, affordable);
    SetActiveIfPresent(buttonCantBuy, !affordable);
    GameObject* shown = affordable ? buttonCanBuy : buttonCantBuy;
    if (shown == nullptr) return;
    // The label is found by its object name, so renaming the "Price" child would leave the button
    // without an updated figure.
    if (Transform* child = shown->transform().Find("Price")) {
        if (auto* text = child->gameObject().GetComponent<Text>()) text->text = std::to_string(price);
    }
}

void PartData::bought() {
    SetActiveIfPresent(buttonCanBuy, false);
    SetActiveIfPresent(buttonCantBuy, false);
}

}  // namespace sr
