#pragma once

#include <functional>

#include "scenes/StancePanel.h"
#include "scenes/UpgradesPanel.h"

namespace sr {

class CarTuningController;
class GameAssets;
class GameObject;
struct ResearchExchangePanel;
struct RewardedOffersPanel;
class UiBuilder;

/// The upgrades, stance and exchange screens built together and linked:
/// "GET MORE" opens the exchange and "GET CASH" the rewarded-video offers,
/// each over the screen it was pressed on.
struct TuningScreens {
    UpgradesPanel upgrades;
    StancePanel stance;
    ResearchExchangePanel* exchange = nullptr;
    RewardedOffersPanel* offers = nullptr;

    /// `links.openCashOffers` and `links.openResearchExchange` are set here.
    static TuningScreens Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets, UpgradesPanel::Links links,
                               std::function<CarTuningController*()> shownCar);
};

}  // namespace sr
