#include "app/GameRunner.h"

#include <iostream>

#include "app/BootedGame.h"
#include "app/CommandArgs.h"
#include "app/GameDriver.h"
#include "app/PlayerInputListener.h"
#include "config/QualitySwitchController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/traffic/TrackDefinition.h"
#include "scenes/GameAssets.h"
#include "scenes/GameScenes.h"
#include "scenes/GarageScene.h"
#include "scenes/HighwayBattlePresentation.h"

namespace sr {
namespace {

/// The game in its window: the boot ends in the garage; its race buttons go through
/// the track selection to the chosen track's meetup (a rival picked and raced), its
/// cup pre-race (the next stage's opponent, raced after a countdown) or its free drive;
/// the results lead on to the next race on that track or back to the garage.
int RunWindowedGarage(GameWindow& window, const GlobalOptions& options, const RaceRunControl& control) {
    Engine& engine = window.engine();
    const bool phone = options.device.value_or("desktop") == "phone";
    PhysicsWorld physics(engine);
    const PlayerInputListener playerInput(engine, window.input(), phone);

    std::unique_ptr<BootedGame> booted;
    HighwayBattlePresentationOptions shown;
    GarageSceneOptions garage;
    garage.input = &window.input();
    garage.phoneProfile = phone;
    garage.quit = [&engine] { engine.RequestQuit(); };

    BootOptions boot;
    boot.saveDir = CommandDataDir(options);
    boot.deviceProfile = phone ? "phone" : "desktop";
    boot.remoteConfigUrl = options.remoteConfig;
    boot.garage = &garage;
    boot.askConsent = true;  // the window can ask the privacy question at the first launch
    boot.consentPreset = control.consentPreset;
    boot.analyticsUrl = options.analyticsUrl;
    std::string error;
    booted = BootedGame::Boot(engine, boot, error);
    if (!booted) {
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    GameAssets& game = booted->game();
    ConnectGameToWindow(window, game, control.driver == nullptr);

    shown.sounds = &booted->sounds();
    shown.store = &game.store;
    shown.cameraSettings = &game.cameraModeSettings;
    shown.input = &window.input();
    shown.phoneProfile = phone;
    shown.storedVolume = game.appliedSettings.masterVolume;
    // The next race is the same track's pre-race scene, which the results load themselves.
    shown.onQuit = [&engine] {
        engine.time().SetTimeScale(1.0f);
        engine.scenes().LoadScene(GameScenes::GarageSceneName);
    };
    // Every track's races are drawn and heard in the window, once the save holds the player's car
    // (at a first launch that waits for the answer to the privacy question).
    const auto presentRaces = [&booted, &shown] {
        std::string problem;
        for (std::size_t i = 0; i < booted->TrackNames().size(); ++i) {
            const TrackHandle track{i};
            if (booted->RegisterPresentedBattle(track, shown, problem).empty())
                Log::Errorf("The battles of '{}' cannot start: {}", booted->Track(track).TrackName, problem);
            booted->RegisterPresentedFreeDrive(track, shown);
        }
    };
    if (game.bootOutcome.finished) {
        presentRaces();
    } else {
        game.BootFinished.Subscribe(presentRaces);
    }

    window.escapeQuits = false;  // Esc goes back in the garage and pauses a race
    if (game.bootOutcome.finished) {
        std::cout << "In the garage with " << booted->currentCarId()
                  << " (Esc goes back, BATTLE picks a track and a rival)\n";
    } else {
        std::cout << "Asking the privacy question; the garage follows the answer\n";
    }
    const int status =
        control.driver != nullptr ? control.driver->Play(window, game) : window.Run(control.limits).exitStatus;
    engine.scenes().UnloadAll();  // the scene's bodies go before the physics world does
    return status;
}

}  // namespace

void ConnectGameToWindow(GameWindow& window, GameAssets& game, bool measureFrames) {
    game.renderer = &window.renderer();
    window.FollowQuality(game.qualitySettings);
    if (!measureFrames) return;
    QualitySwitchController::CreatePersistent(window.engine().scenes().activeScene(), game.qualitySwitchSettings,
                                              game.qualitySettings, game.store)
        .recordUserFlow = [&game](const std::string& name) { game.analytics.UserFlow(name); };
}

int RunGame(const GlobalOptions& options) { return RunGame(options, RaceRunControl{}); }

int RunGame(const GlobalOptions& options, const RaceRunControl& control) {
    const bool headless = options.headless || !(control.assumeDisplay || DisplayAvailable());
    if (!headless) {
        std::string error;
        if (auto window = GameWindow::Open(options, error)) return RunWindowedGarage(*window, options, control);
        Log::Warningf("Cannot open a window: {}", error);
        if (control.driver != nullptr) {
            std::cerr << "streetracer: cannot open a window: " << error << "\n";
            return kExitFailure;
        }
    }
    // Without a window the game is the headless battle the quick race runs.
    return RunRace(options, {}, control);
}

}  // namespace sr
