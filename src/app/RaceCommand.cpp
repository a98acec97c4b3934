#include "app/RaceCommand.h"

#include <cstdlib>
#include <iostream>

#include "app/BattleSetup.h"
#include "app/BootCommand.h"
#include "app/GameDriver.h"
#include "app/SimBattleCommand.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/DataDirectory.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattlePresentation.h"
#include "vehicle/InputActionDriverSource.h"
#include "vehicle/InputListener.h"
#include "vehicle/KeyboardGamepadInput.h"

namespace sr {

namespace {

constexpr const char* kUsage = "usage: streetracer race [--track NAME] [--car ID]";

struct RaceArgs {
    std::string track;
    std::optional<std::string> car;
};

int Usage(const std::string& message) {
    std::cerr << "streetracer race: " << message << "\n" << kUsage << "\n";
    return kExitUsage;
}

std::string Parse(const std::vector<std::string>& args, RaceArgs& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
        if (arg == "--track") {
            if (!hasValue) return "--track needs a track name";
            out.track = args[++i];
        } else if (arg == "--car") {
            if (!hasValue) return "--car needs a car id";
            out.car = args[++i];
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    return {};
}

/// The windowed battle: the boot, the global input listener, the battle scene, the loop.
int RunWindowedRace(GameWindow& window, const GlobalOptions& options, const RaceArgs& race,
                    const RaceRunControl& control) {
    Engine& engine = window.engine();
    const std::filesystem::path dataDir = DataDirectory::Resolve(
        options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
    const bool phone = options.device.value_or("desktop") == "phone";
    PhysicsWorld physics(engine);
    std::string error;
    auto setup = BattleSetup::Boot(engine, dataDir, phone ? "phone" : "desktop", error);
    if (!setup) {
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    if (race.car && !setup->SelectCar(*race.car, error)) return Usage(error);
    GameAssets& game = setup->game();
    const int trackIndex = setup->TrackIndex(race.track);

    // The player's one input listener, kept across scene loads, fed by the keyboard and pads.
    InputActionDriverSource driverActions(window.input());
    GameObject& listenerObject = engine.scenes().persistentScene().CreateGameObject("InputListener");
    listenerObject.SetActive(false);
    auto& listener = listenerObject.AddComponent<InputListener>();
    listener.isPC = !phone;
    auto& keys = listenerObject.AddComponent<KeyboardGamepadInput>();
    keys.source = &driverActions;
    keys.listener = &listener;
    listener.playerInput = &keys;
    listenerObject.SetActive(true);

    HighwayBattlePresentationOptions shown;
    shown.sounds = &setup->sounds();
    shown.store = &game.store;
    shown.cameraSettings = &game.cameraModeSettings;
    shown.input = &window.input();
    shown.phoneProfile = phone;
    shown.storedVolume = game.appliedSettings.masterVolume;
    std::string sceneName;
    shown.onRaceAgain = [&engine, &sceneName] {
        engine.time().SetTimeScale(1.0f);  // the end of the race froze the game
        engine.scenes().LoadScene(sceneName);
    };
    shown.onQuit = [&engine] { engine.RequestQuit(); };
    sceneName = setup->RegisterBattle(trackIndex, shown, false, error);
    if (sceneName.empty()) {
        std::cerr << "streetracer: cannot set up the battle: " << error << "\n";
        return kExitFailure;
    }
    window.escapeQuits = false;  // Esc pauses the race
    std::cout << "Racing " << setup->currentCarId() << " on " << setup->TrackName(trackIndex)
              << " (Esc pauses, C switches the view)\n";
    engine.scenes().LoadScene(sceneName);
    const int status =
        control.driver != nullptr ? control.driver->Play(window, game) : window.Run(control.limits).exitStatus;
    engine.scenes().UnloadAll();  // the scene's bodies go before the physics world does
    return status;
}

}  // namespace

bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

int RunRaceCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
    return RunRace(options, args, RaceRunControl{});
}

int RunRace(const GlobalOptions& options, const std::vector<std::string>& args,
            const RaceRunControl& control) {
    RaceArgs race;
    if (const std::string problem = Parse(args, race); !problem.empty()) return Usage(problem);
    std::string error;
    if (const int status = BattleSetup::CheckNames(race.track, race.car, error); status != kExitOk) {
        if (status == kExitUsage) return Usage(error);
        std::cerr << "streetracer: " << error << "\n";
        return status;
    }

    const bool headless = options.headless || !(control.assumeDisplay || DisplayAvailable());
    if (!headless) {
        if (auto window = GameWindow::Open(options, error))
            return RunWindowedRace(*window, options, race, control);
        Log::Warningf("Cannot open a window: {}", error);
        if (control.driver != nullptr) {
            std::cerr << "streetracer: cannot open a window: " << error << "\n";
            return kExitFailure;
        }
        std::cout << "Running headless (no window could be opened): one battle, the car driving itself.\n";
    } else {
        std::cout << "Running headless" << (options.headless ? "" : " (no display found)")
                  << ": one battle, the car driving itself.\n";
    }
    std::vector<std::string> simArgs;
    if (!race.track.empty()) simArgs.insert(simArgs.end(), {"--track", race.track});
    if (race.car) simArgs.insert(simArgs.end(), {"--player-car", *race.car});
    return RunSimBattleCommand(options, simArgs);
}

}  // namespace sr
