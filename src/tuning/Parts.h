#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "car/CarSetupState.h"
#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "tuning/IPartUpgradable.h"

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class CarTuningExperinceManager;
class PerformancePartMenuController;
class PlayerCarList;
class WalletData;
struct CarShopList;

/// The performance menu: hosts the six part controllers, keeps the current
/// car's live state, stores their changed records and keeps their faces in
/// step with the cash wallet and the car's research points while it is open.
class Parts : public Component, public IPartUpgradable {
public:
    /// Raised after every stored change, so rating displays follow; may be null.
    ArchitectureTools::Events::VoidEvent* UpdatePerformanceRating = nullptr;
    GameObject* BaseLayer = nullptr;    ///< the menu's own screen
    GameObject* OffersLayer = nullptr;  ///< the shop's screen; may be null
    std::vector<PerformancePartMenuController*> PerformanceParts;
    WalletData* currentWallet = nullptr;
    CarTuningExperinceManager* carTuningExperince = nullptr;
    PlayerCarList* playerCars = nullptr;
    const CarShopList* shop = nullptr;  ///< the shop's prices, which value the car
    std::optional<CarSetupState> CurrentCarSetupState;

    /// Open the shop on its cash page / its research-point page (set by the garage).
    std::function<void()> openCashOffers;
    std::function<void()> openResearchExchange;
    /// Called after a record was stored, so the car on show can reload its setup.
    std::function<void()> onCarDataPushed;

    CarSetupState* GetCurrentCarSetupState() override;
    void PushNewCarData(const CarData& newCarData) override;
    void OpenOffers() override;
    void OpenCarTuningExperienceExchange() override;
    int GetCurrentCarPrice() override;

    /// The cash worth of a car by its shop price (0, logged, for a car the shop lacks).
    static int CarCashValue(const CarShopList* shop, const PlayerCarList* playerCars);

    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateAllButtons();
    void Unsubscribe();

    Notification<int>::Id walletSubscription_ = 0;
    Notification<>::Id pointsSubscription_ = 0;
};

}  // namespace sr
