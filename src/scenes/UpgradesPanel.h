#pragma once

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
class Text;
class UiBuilder;

/// The garage's upgrades panel, built into a menu canvas: the six
/// performance parts, each with its stage, its values now and after the
/// upgrade, and its one action button. A side panel on the right (the stance
/// panel takes the left), so the car on show stays in view. The root is built
/// inactive; opening it is showing it.
///
/// Element names the scripted player and tests use: "<Part>Research",
/// "<Part>GetMore", "<Part>Upgrade", "<Part>GetCash" for the faces of a part
/// ("Engine", "Turbo", "Gearbox", "Weight", "Brakes", "Suspension").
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

}  // namespace sr
