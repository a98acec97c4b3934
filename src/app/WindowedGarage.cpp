/*
 * Boots the save into the garage, connects its buttons to one registered battle and runs the
 * window until the player leaves. The garage's callbacks are built before the boot, so they
 * capture the booted game, track and scene name by reference and find them filled in later. A
 * failed boot or a missing first track ends the run, but a battle that cannot be registered only
 * leaves the garage without a race.
 */
#include "app/WindowedGarage.h"

#include <iostream>

#include "app/BootedGame.h"
#include "app/GameDriver.h"
#include "app/PlayerInputRig.h"
#include "app/WindowedGame.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/DataDirectory.h"
#include "platform/traffic/TrackDefinition.h"
#include "scenes/GameAssets.h"
#include "scenes/GameScenes.h"
#include "scenes/GarageScene.h"
#include "scenes/HighwayBattlePresentation.h"

namespace sr {

int RunWindowedGarage(GameWindow& window, const GlobalOptions& options, const RaceRunControl& control) {
    Engine& engine = window.engine();
    const bool phone = options.device.value_or("desktop") == "phone";
    // Declared before the booted game, so it is destroyed after it.
    PhysicsWorld physics(engine);
    const PlayerInputRig playerInput(engine, window.input(), phone);

    // Filled once the boot is done and the battle registered; the garage's button only needs them when
    // pressed.
    std::unique_ptr<BootedGame> booted;
    TrackHandle track;
    std::string battleScene;
    GarageSceneOptions garage;
    garage.input = &window.input();
    garage.phoneProfile = phone;
    garage.startBattle = [&engine, &booted, &track, &battleScene] {
        // An empty name means no battle was registered, and the button then does nothing.
        if (battleScene.empty()) return;
        std::cout << "Racing " << booted->currentCarId() << " on " << booted->Track(track).TrackName << "\n";
        engine.scenes().LoadScene(battleScene);
    };
    garage.quit = [&engine] { engine.RequestQuit(); };

    BootOptions boot;
    boot.saveDir = DataDirectory::Resolve(
        options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
    boot.deviceProfile = phone ? "phone" : "desktop";
    // Passed by address, so these options have to be complete before the boot and stay alive along
    // with it.
    boot.garage = &garage;
    std::string error;
    booted = BootedGame::Boot(engine, boot, error);
    if (!booted) {
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    GameAssets& game = booted->game();
    game.renderer = &window.renderer();

    // The empty name asks for the first track.
    if (!booted->ResolveTrack("", track, error)) {
        std::cerr << "streetracer: " << error << "\n";
        return kExitFailure;
    }
    HighwayBattlePresentationOptions shown;
    shown.sounds = &booted->sounds();
    shown.store = &game.store;
    shown.cameraSettings = &game.cameraModeSettings;
    shown.input = &window.input();
    shown.phoneProfile = phone;
    shown.storedVolume = game.appliedSettings.masterVolume;
    // The end of a race froze the game; whatever comes next runs at full speed again.
    shown.onRaceAgain = [&engine, &battleScene] {
        engine.time().SetTimeScale(1.0f);
        engine.scenes().LoadScene(battleScene);
    };
    shown.onQuit = [&engine] {
        engine.time().SetTimeScale(1.0f);
        engine.scenes().LoadScene(GameScenes::GarageSceneName);
    };
    battleScene = booted->RegisterPresentedBattle(track, shown, error);
    // Not fatal: the garage still opens, and the empty name keeps its battle button from loading
    // anything.
    if (battleScene.empty()) std::cerr << "streetracer: no battle to race from the garage: " << error << "\n";

    window.escapeQuits = false;  // Esc goes back in the garage's menus and pauses a race
    std::cout << "In the garage with " << booted->currentCarId() << "\n";
    // A driver, when given, plays in place of the window's own loop, and control.limits is then
    // not passed on here.
    const int status = control.driver != nullptr ? control.driver->Play(window, game)
                                                 : window.Run(control.limits).exitStatus;
    engine.scenes().UnloadAll();  // the scenes' bodies go before the physics world does
    return status;
}

}  // namespace sr
