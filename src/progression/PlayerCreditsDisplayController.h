/*
 * Narrows the shared wallet label to the cash wallet, so its SetWallet won't accept a gems wallet;
 * the work itself is done in WalletDisplayController.
 */
#pragma once

#include "progression/PlayerCreditsData.h"
#include "progression/WalletDisplayController.h"

namespace sr {

/// The cash balance label.
class PlayerCreditsDisplayController : public WalletDisplayController {
public:
    void SetWallet(PlayerCreditsData* playerCreditsData) {
        // Needs the base class name: unqualified, this would call itself.
        WalletDisplayController::SetWallet(playerCreditsData);
    }
    void UpdateCredits(bool instantUpdate, float animationLength) {
        UpdateAmount(instantUpdate, animationLength);
    }
    int CurrentCashAmount() const { return ShownAmount(); }
};

}  // namespace sr
