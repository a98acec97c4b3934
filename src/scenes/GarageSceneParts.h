#pragma once

#include "events/VoidEvent.h"
#include "race/GarageRaceHooks.h"
#include "ui/UiBuilder.h"

namespace sr {

class Button;
class Cars;
class GameAssets;
class GameObject;
class GarageMenuSwitcher;
struct GarageSceneOptions;
class RaceLoader;
class Scene;
class ShutterController;
class TrackSelectController;
class UiFocusNavigator;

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

}  // namespace sr
