#pragma once

#include <array>
#include <functional>

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class CarTuningController;
class GameAssets;
class GameObject;
class InputSystem;
class UiFocusNavigator;
class Parts;
class PerformancePartMenuController;
class ResearchPointsShopController;
struct RewardedOffersPanel;
class StanceMenuController;
class Text;
class UiBuilder;

/// The garage's tuning screens, built into a menu canvas: the upgrades
/// panel (the six performance parts, each with its stage, its values now and
/// after the upgrade, and its one action button) and the stance panel (axle
/// choice, ride height, camber and offset sliders over their bars, brake
/// balance, and the suspension part). Both are side panels, so the car on
/// show stays in view. The roots are built inactive; opening one is showing it.
///
/// Element names the scripted player and tests use: "<Part>Research",
/// "<Part>GetMore", "<Part>Upgrade", "<Part>GetCash" for the faces of a part
/// ("Engine", "Turbo", "Gearbox", "Weight", "Brakes", "Suspension"), "Axle
/// All", "AxleFront", "AxleRear", "HeightSlider", "CamberSlider",
/// "OffsetSlider", "BrakeBiasSlider".
struct UpgradesPanel {
    GameObject* root = nullptr;
    Parts* parts = nullptr;
    Text* message = nullptr;  ///< why a purchase was refused

    /// The shop's pages the faces lead to and what follows a stored change.
    struct Links {
        std::function<void()> openCashOffers;
        std::function<void()> openResearchExchange;
        std::function<void()> onCarDataPushed;
        ArchitectureTools::Events::VoidEvent* ratingChanged = nullptr;
        /// The screen's size, so the side panels fit short (wide phone) screens; may be null.
        const InputSystem* input = nullptr;
        /// The keys' and controller's focus: the exchange page holds it while open; may be null.
        UiFocusNavigator* navigator = nullptr;
    };

    static UpgradesPanel Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets, const Links& links);
};

/// The research-point exchange page: gems for research points of the current
/// car, in three packs ("MiniPackBuy", "MediumPackBuy", "BigPackBuy"; a pack
/// the gems do not reach shows its disabled "...CantBuy" face), and "DONE".
/// Built inactive; `Open` shows it over the screen it was asked from, which
/// it hides until "DONE".
struct ResearchExchangePanel {
    GameObject* root = nullptr;
    ResearchPointsShopController* shop = nullptr;
    GameObject* returnTo = nullptr;  ///< the screen shown again on "DONE"
    UiFocusNavigator* navigator = nullptr;  ///< Esc (B) closes the page while it is open; may be null

    static ResearchExchangePanel& Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets);
    void Open(GameObject* from);
    /// "DONE": back to the screen it was opened from.
    void Close();
    /// Hides it without showing that screen again (the menu itself is closing).
    void Dismiss();
};

struct StancePanel {
    GameObject* root = nullptr;
    StanceMenuController* stance = nullptr;
    Text* message = nullptr;

    /// `shownCar` gives the car on show, which follows the sliders.
    static StancePanel Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets,
                             const UpgradesPanel::Links& links, std::function<CarTuningController*()> shownCar);
};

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
