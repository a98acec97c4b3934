#pragma once

#include <functional>
#include <string>

#include "events/VoidEvent.h"
#include "platform/core/MathTypes.h"
#include "race/GarageRaceHooks.h"
#include "ui/UiBuilder.h"

namespace sr {

struct SettingsMenu;

class Button;
class Cars;
class GameAssets;
class GameObject;
class GarageMenuSwitcher;
class InputSystem;
class MouseOrbitImproved;
class RaceLoader;
class Scene;
class ShutterController;
class TrackSelectController;
class UiFocusNavigator;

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

/// What the garage's panels are built into, handed to every panel builder
/// (see `GarageScene::BuildMenuPanels`).
struct GarageSceneParts {
    Scene& scene;
    GameAssets& assets;
    const GarageSceneOptions& options;
    UiBuilder ui;
    GameObject& menuCanvas;  ///< the menus' canvas: panels are built under it, inactive
    GarageMenuSwitcher& menus;
    Cars& cars;  ///< the car shop; its shown car stands on the turntable
    UiFocusNavigator& navigator;
    ArchitectureTools::Events::VoidEvent& updatePerformanceRating;  ///< raised when the current car changes
    Button& battleButton;     ///< BATTLE: a highway battle, through the track selection
    Button& freeDriveButton;  ///< FREE DRIVE: a free drive, through the track selection
    ShutterController* shutter = nullptr;  ///< the garage's screen shutter
    /// The race buttons' hooks; the track selection fills in its opening.
    GarageRaceHooks raceHooks;
    RaceLoader* raceLoader = nullptr;                ///< loads the chosen race's scene
    TrackSelectController* trackSelection = nullptr; ///< the track selection every race goes through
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
