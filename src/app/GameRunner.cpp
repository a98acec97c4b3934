#include "app/GameRunner.h"

#include <iostream>

#include "app/BootedGame.h"
#include "app/GameDriver.h"
#include "app/PlayerInputListener.h"
#include "config/QualitySwitchController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/DataDirectory.h"
#include "platform/traffic/TrackDefinition.h"
#include "scenes/GameAssets.h"
#include "scenes/GameScenes.h"
#include "scenes/GarageScene.h"
#include "scenes/HighwayBattlePresentation.h"

namespace sr {
namespace {

/// The automatic quality switch, kept across scenes for the whole run.
void StartQualitySwitch(Engine& engine, GameAssets& game) {
    GameObject& holder = engine.scenes().activeScene().CreateGameObject("QualitySwitch");
    GameObject::DontDestroyOnLoad(holder);
    holder.AddComponent<QualitySwitchController>().Configure(&game.qualitySwitchSettings, &game.qualitySettings,
                                                              &game.store);
}

/// The game in its window: the boot ends in the garage; its battle button opens the
/// first track's meetup, where a rival is picked and raced; the results lead on to the
/// next meetup or back to the garage. A cup's battles go straight to the race.
int RunWindowedGarage(GameWindow& window, const GlobalOptions& options, const RaceRunControl& control) {
    Engine& engine = window.engine();
    const bool phone = options.device.value_or("desktop") == "phone";
    PhysicsWorld physics(engine);
    const PlayerInputListener playerInput(engine, window.input(), phone);

    std::unique_ptr<BootedGame> booted;
    HighwayBattlePresentationOptions shown;
    std::string battleScene;
    std::string meetupScene;
    // A cup's battle follows the cup's run; an ordinary one is picked at the track's meetup.
    const auto inCup = [&booted] { return booted && booted->game().tournamentManager.isTournamentActive(); };
    GarageSceneOptions garage;
    garage.input = &window.input();
    garage.phoneProfile = phone;
    garage.quit = [&engine] { engine.RequestQuit(); };
    garage.startBattle = [&] {
        std::string error;
        TrackHandle track;
        if (!booted || !booted->ResolveTrack("", track, error)) return;
        // The rivals follow the current car, which the garage may have changed.
        battleScene = booted->RegisterPresentedBattle(track, shown, error);
        if (battleScene.empty()) {
            Log::Errorf("The battle cannot start: {}", error);
            return;
        }
        meetupScene = booted->Track(track).PreBattleSceneName;
        engine.scenes().LoadScene(inCup() ? battleScene : meetupScene);
    };
    garage.startFreeDrive = [&] {
        std::string error;
        TrackHandle track;
        if (!booted || !booted->ResolveTrack("", track, error)) return;
        engine.scenes().LoadScene(booted->RegisterPresentedFreeDrive(track, shown));
    };

    BootOptions boot;
    boot.saveDir = DataDirectory::Resolve(
        options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
    boot.deviceProfile = phone ? "phone" : "desktop";
    boot.garage = &garage;
    std::string error;
    booted = BootedGame::Boot(engine, boot, error);
    if (!booted) {
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    GameAssets& game = booted->game();
    game.renderer = &window.renderer();
    window.FollowQuality(game.qualitySettings);  // the stored "Graphics" level
    // Frames a player plays at real time say how fast the machine is; scripted frames
    // run at a fixed step and say nothing, so they leave the quality alone.
    if (control.driver == nullptr) StartQualitySwitch(engine, game);

    shown.sounds = &booted->sounds();
    shown.store = &game.store;
    shown.cameraSettings = &game.cameraModeSettings;
    shown.input = &window.input();
    shown.phoneProfile = phone;
    shown.storedVolume = game.appliedSettings.masterVolume;
    shown.onRaceAgain = [&engine, &battleScene, &meetupScene, inCup] {
        engine.time().SetTimeScale(1.0f);  // the end of the race froze the game
        engine.scenes().LoadScene(inCup() || meetupScene.empty() ? battleScene : meetupScene);
    };
    shown.onQuit = [&engine] {
        engine.time().SetTimeScale(1.0f);
        engine.scenes().LoadScene(GameScenes::GarageSceneName);
    };

    window.escapeQuits = false;  // Esc goes back in the garage and pauses a race
    std::cout << "In the garage with " << booted->currentCarId() << " (Esc goes back, BATTLE races)\n";
    const int status =
        control.driver != nullptr ? control.driver->Play(window, game) : window.Run(control.limits).exitStatus;
    engine.scenes().UnloadAll();  // the scene's bodies go before the physics world does
    return status;
}

}  // namespace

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
