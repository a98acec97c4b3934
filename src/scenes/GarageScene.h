#pragma once

#include <functional>
#include <string>

#include "platform/core/MathTypes.h"
#include "race/GarageRaceHooks.h"
#include "scenes/GarageSceneParts.h"

namespace sr {

struct SettingsMenu;

class GameAssets;
class InputSystem;
class Scene;

/// How the garage is run beyond its data: the input it reads and what its
/// buttons lead to outside the scene. A hook left unset shows its button
/// disabled with a short reason.
struct GarageSceneOptions {
    InputSystem* input = nullptr;
    bool phoneProfile = false;
    /// The interstitial step before a race (`GarageRaceHooks::setInterstitialContext` and
    /// `showInterstitial`); unset: the chosen race loads at once.
    GarageRaceHooks raceHooks;
    /// Leaves the game (the top bar's back button on the garage's own screen); unset hides the button there.
    std::function<void()> quit;
};


/// "Garage_scene": the current car on the turntable of a lit garage, the
/// orbit camera, the top bar (back, title, cash, gems and tickets), the car's
/// name, class and rating, the general menu's buttons and the car shop.
///
/// Names of the screen's pieces, for tests and the scripted player: the top
/// bar's "BackButton", "Title", "CashPill", "GemsPill", "TicketsPill"; the
/// general menu "GeneralMenu" with "UpgradesButton", "StanceButton",
/// "PaintButton", "RimsButton", "CarListButton", "ShopButton", "BattleButton",
/// "TournamentButton", "FreeDriveButton", "SettingsButton"; the shop "ShopMenu".
class GarageScene {
public:
    static constexpr const char* kCameraObject = "Main Camera";
    static constexpr const char* kMenuCanvas = "GarageCanvas";

    static void Build(Scene& scene, GameAssets& assets, const GarageSceneOptions& options);

    /// Builds the panels that open from the garage's buttons (upgrades, stance,
    /// car list...) and registers each with `parts.menus`. Each panel adds
    /// one line here.
    static void BuildMenuPanels(GarageSceneParts& parts);
    /// The settings' PRIVACY row: the privacy question asked again.
    static void AddPrivacyEntry(GarageSceneParts& parts, SettingsMenu& settings);

private:
    static void BuildShop(GarageSceneParts& parts);
};

}  // namespace sr
