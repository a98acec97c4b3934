/*
 * Narrows the shared wallet label to the gems wallet, so its SetWallet won't accept a cash wallet;
 * the work itself is done in WalletDisplayController.
 */
#pragma once

#include "progression/PlayerDiamondsData.h"
#include "progression/WalletDisplayController.h"

namespace sr {

/// The gems balance label.
class PlayerDiamondsDisplayController : public WalletDisplayController {
public:
    void SetWallet(PlayerDiamondsData* playerDiamondsData) {
        // Needs the base class name: unqualified, this would call itself.
        WalletDisplayController::SetWallet(playerDiamondsData);
    }
    void UpdateDiamonds(bool instantUpdate, float animationLength) {
        UpdateAmount(instantUpdate, animationLength);
    }
    int CurrentDiamondsAmount() const { return ShownAmount(); }
};

}  // namespace sr
