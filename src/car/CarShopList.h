#pragma once

#include <string>
#include <vector>

namespace sr {

/// The car shop's authored order of car ids and their prices, position by
/// position: cash for regular cars, gems (always below 10000) for premium cars.
struct CarShopList {
    /// Prices below this are gem prices.
    static constexpr int GemPriceLimit = 10000;

    std::vector<std::string> carNames;
    std::vector<int> carPrices;
};

}  // namespace sr
