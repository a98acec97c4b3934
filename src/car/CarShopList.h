#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

/// The car shop's authored order of car ids and their prices, position by
/// position: cash for regular cars, gems (always below 10000) for premium cars.
struct CarShopList {
    /// Prices below this are gem prices.
    static constexpr int GemPriceLimit = 10000;
    /// Cash a gem counts for when a gem-priced car's worth sets upgrade prices.
    static constexpr int CashPerGem = 200;

    std::vector<std::string> carNames;
    std::vector<int> carPrices;

    /// The listed price of a car (cash or gems); none for a car the shop lacks.
    std::optional<int> PriceOf(std::string_view carId) const {
        const auto it = std::find(carNames.begin(), carNames.end(), carId);
        if (it == carNames.end()) return std::nullopt;
        const auto index = static_cast<std::size_t>(it - carNames.begin());
        if (index >= carPrices.size()) return std::nullopt;
        return carPrices[index];
    }

    /// A listed price as cash: gem prices count `CashPerGem` cash a gem.
    static int CashValue(int listedPrice) {
        return listedPrice < GemPriceLimit ? listedPrice * CashPerGem : listedPrice;
    }
};

}  // namespace sr
