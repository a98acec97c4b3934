#pragma once

#include "progression/WalletData.h"

namespace sr {

/// The gems wallet, stored under "playerDiamonds"; a new save starts with 10.
class PlayerDiamondsData : public WalletData {
public:
    static constexpr const char* StoreKey = "playerDiamonds";
    static constexpr int NewSaveAmount = 10;
    explicit PlayerDiamondsData(PrefStore& store) : WalletData(store, StoreKey, NewSaveAmount) {}
};

}  // namespace sr
