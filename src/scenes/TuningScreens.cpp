/*
 * Builds the exchange and offers panels first, then the upgrades and stance panels whose buttons
 * open them. Each of the two tuning panels gets its own copy of the links, so a page knows which
 * screen it was opened over.
 */
#include "scenes/TuningScreens.h"

#include <memory>

#include "scenes/ResearchExchangePanel.h"
#include "scenes/RewardedOffersPanel.h"

namespace sr {

TuningScreens TuningScreens::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets,
                                   UpgradesPanel::Links links, std::function<CarTuningController*()> shownCar) {
    TuningScreens screens;
    ResearchExchangePanel& exchange = ResearchExchangePanel::Build(ui, parent, assets);
    exchange.navigator = links.navigator;
    screens.exchange = &exchange;
    RewardedOffersPanel& offers = RewardedOffersPanel::Build(ui, parent, assets);
    offers.navigator = links.navigator;
    screens.offers = &offers;
    // The links are made per screen: each knows its own root and message line.
    struct Late {
        GameObject* root = nullptr;
        Text* message = nullptr;
    };
    // A panel needs its links before its root exists, so the callbacks hold a shared Late that is
    // still empty at that point. It is filled in once both panels are built, and the root is read
    // only at the press of a button.
    auto upgradesSide = std::make_shared<Late>();
    auto stanceSide = std::make_shared<Late>();
    const auto linksFor = [&](const std::shared_ptr<Late>& side) {
        UpgradesPanel::Links own = links;
        own.openResearchExchange = [&exchange, side] { exchange.Open(side->root); };
        own.openCashOffers = [&offers, side] { offers.Open(side->root); };
        return own;
    };
    screens.upgrades = UpgradesPanel::Build(ui, parent, assets, linksFor(upgradesSide));
    screens.stance = StancePanel::Build(ui, parent, assets, linksFor(stanceSide), std::move(shownCar));
    *upgradesSide = Late{screens.upgrades.root, screens.upgrades.message};
    *stanceSide = Late{screens.stance.root, screens.stance.message};
    return screens;
}

}  // namespace sr
