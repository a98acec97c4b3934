#pragma once

#include "progression/WalletData.h"

namespace sr {

/// The cash wallet, stored under "playerCash"; a new save starts with 25000.
class PlayerCreditsData : public WalletData {
public:
    static constexpr const char* StoreKey = "playerCash";
    static constexpr int NewSaveAmount = 25000;
    explicit PlayerCreditsData(PrefStore& store) : WalletData(store, StoreKey, NewSaveAmount) {}
};

}  // namespace sr
