#include "app/RaceCommand.h"

#include <cstdlib>
#include <iostream>

#include "app/BattleSetup.h"
#include "app/BootCommand.h"
#include "app/SimBattleCommand.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/DataDirectory.h"
#include "platform/traffic/TrackDefinition.h"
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

std::string TrackList(const BattleSetup& setup) {
    std::string list;
    for (const std::string& name : setup.TrackNames()) list += (list.empty() ? "'" : ", '") + name + "'";
    return list;
}

/// The windowed battle: boot, the battle's set-up, the global input listener, the loop.
int RunWindowedRace(GameWindow& window, const GlobalOptions& options, const RaceArgs& race,
                    const WindowedRunLimits& limits) {
    Engine& engine = window.engine();
    GameAssetsOptions assetOptions;
    assetOptions.dataDir = DataDirectory::Resolve(
        options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
    const bool phone = options.device.value_or("desktop") == "phone";
    assetOptions.deviceProfile = phone ? "phone" : "desktop";
    std::string error;
    std::unique_ptr<GameAssets> assets = GameAssets::Create(engine, assetOptions, error);
    if (!assets) {
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    if (!RunBootChain(engine, *assets, std::chrono::seconds(10))) {
        std::cerr << "streetracer: the boot did not reach the garage\n";
        return kExitFailure;
    }
    BattleSetup::Options setupOptions;
    setupOptions.saveDir = assetOptions.dataDir;
    setupOptions.playerCar = race.car;
    auto setup = BattleSetup::Create(setupOptions, error);
    if (!setup) {
        std::cerr << "streetracer: cannot set up the battle: " << error << "\n";
        return kExitFailure;
    }
    const int trackIndex = setup->TrackIndex(race.track);

    PhysicsWorld physics(engine);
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
    shown.store = &assets->store;
    shown.cameraSettings = &assets->cameraModeSettings;
    shown.input = &window.input();
    shown.phoneProfile = phone;
    shown.storedVolume = assets->appliedSettings.masterVolume;
    std::string sceneName;
    shown.onRaceAgain = [&engine, &sceneName] {
        engine.time().SetTimeScale(1.0f);
        engine.scenes().LoadScene(sceneName);
    };
    shown.onQuit = [&engine] { engine.RequestQuit(); };
    sceneName = setup->Register(engine, trackIndex, &shown, false, error);
    if (sceneName.empty()) {
        std::cerr << "streetracer: cannot set up the battle: " << error << "\n";
        return kExitFailure;
    }
    window.escapeQuits = false;  // Esc pauses the race
    std::cout << "Racing " << setup->playerCarId() << " on " << setup->track(trackIndex).TrackName
              << " (Esc pauses, C switches the view)\n";
    engine.scenes().LoadScene(sceneName);
    const WindowedRunResult result = window.Run(limits);
    engine.scenes().UnloadAll();  // the scene's bodies go before the physics world does
    return result.exitStatus;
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

int RunRace(const GlobalOptions& options, const std::vector<std::string>& args, const RaceRunControl& control) {
    RaceArgs race;
    if (const std::string problem = Parse(args, race); !problem.empty()) return Usage(problem);
    {
        // Check the names before any window opens.
        std::string error;
        BattleSetup::Options check;
        check.playerCar = race.car;
        check.saveDir = DataDirectory::Resolve(
            options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
        auto setup = BattleSetup::Create(check, error);
        if (!setup) {
            if (race.car && error.rfind("unknown car", 0) == 0) return Usage(error);
            std::cerr << "streetracer: cannot set up the battle: " << error << "\n";
            return kExitFailure;
        }
        if (setup->TrackIndex(race.track) < 0) {
            return Usage("unknown track '" + race.track + "' (tracks: " + TrackList(*setup) + ")");
        }
    }

    const bool headless = options.headless || !(control.assumeDisplay || DisplayAvailable());
    if (!headless) {
        std::string error;
        if (auto window = GameWindow::Open(options, error)) return RunWindowedRace(*window, options, race, control.limits);
        Log::Warningf("Cannot open a window: {}", error);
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
