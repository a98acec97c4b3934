#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace sr {

class GameObject;
class Text;
class WalletData;

/// The older per-part stage widget: the name of a stage and what reaching it
/// from the highest stage owned would cost, priced by the shown car's price.
/// It shows and hides its two buttons and changes no data; the upgrades menu
/// (`Parts`) is where parts are researched and bought.
class PartData : public Component {
public:
    static constexpr std::array<const char*, 4> StageNames = {"STOCK", "STREET", "RACING", "PRO"};

    WalletData* playerCurrencies = nullptr;  ///< cash wallet
    std::string partName;                    ///< the widget object's name, taken by `UpdateAll`
    int maxStage = 0;                        ///< highest stage owned (authored)
    int currStage = 0;                       ///< installed stage (authored)
    int selectedStage = 0;                   ///< stage whose price is asked (authored or set by a button)
    std::array<int32_t, 4> prices = {0, 1000, 4000, 12000};  ///< price of each stage for a 35000$ car
    std::array<int32_t, 4> customCarPrices = {};             ///< `prices` scaled to the shown car
    GameObject* buttonCanBuy = nullptr;
    GameObject* buttonCantBuy = nullptr;
    Text* stageText = nullptr;

    /// The car shop's price of the car on show (the shop of the garage scene).
    std::function<int()> shownCarPrice;
    /// Reloads the car on show from the garage (the shop's `updateCar`).
    std::function<void()> reloadShownCar;

    void OnEnable() override;

    /// trunc(sqrt(price / 35000) · prices[k]) for every stage, rounded down to whole hundreds.
    void PriceStagesFor(int carPrice);
    void UpdateAll();
    /// 0 up to the highest stage owned; beyond it the sum of the stage prices up to `stageToBuy`.
    int GetCustomPrice(int stageToBuy) const;
    void updateEnoughMoney();
    void bought();

    /// The name of a stage; "" outside 0..3.
    static const char* StageName(int stage);
};

}  // namespace sr
