/*
 * Parses the race options and plays one battle, either in a window or headless. The windowed path
 * boots the game on the window's engine, registers a presented battle scene and hands control to a
 * driver or to the window's own loop. The headless path opens a battle runner and lets the car
 * drive itself; it also serves as the fallback when a window cannot be opened and no driver was
 * given. Wrong tracks and cars end in the usage message on both paths, while other setup failures
 * return the failure code.
 */
#include "app/RaceCommand.h"

#include <cstdlib>
#include <iostream>

#include "app/BattleRunner.h"
#include "app/BootCommand.h"
#include "app/BootedGame.h"
#include "app/CommandArgs.h"
#include "app/GameDriver.h"
#include "app/GameRunner.h"
#include "app/PlayerInputListener.h"
#include "app/QuietLog.h"
#include "app/SimBattleCommand.h"
#include "car/CarList.h"
#include "config/QualitySwitchController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/traffic/TrackDefinition.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattlePresentation.h"

namespace sr {

namespace {

constexpr const char* kUsage = "Usage: streetracer race [--track NAME] [--car ID]";

struct RaceArgs {
    std::string track;
    // Empty when no car was asked for, in which case the current selection is raced.
    std::optional<std::string> car;
};

int Usage(const std::string& message) { return CommandUsageError("race", message, kUsage); }

// Returns the problem as text, or an empty string when all arguments were understood. An option
// given twice keeps its last value.
std::string Parse(const std::vector<std::string>& args, RaceArgs& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty value counts as missing, so `--track ""` is refused here and does not pass for
        // an option left out.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
        if (arg == "--track") {
            if (!hasValue) return "--track needs a track name";
            // The increment steps over the value, so the loop does not read it as an option.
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
    const std::filesystem::path dataDir = CommandDataDir(options);
    const bool phone = options.device.value_or("desktop") == "phone";
    // Declared before `booted` and so destroyed after it. The scenes belong to the window's
    // engine, which outlives this function, so they have to be unloaded by hand before returning.
    PhysicsWorld physics(engine);
    std::string error;
    BootOptions boot;
    boot.saveDir = dataDir;
    boot.deviceProfile = phone ? "phone" : "desktop";
    boot.remoteConfigUrl = options.remoteConfig;
    auto booted = BootedGame::Boot(engine, boot, error);
    if (!booted) {
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    TrackHandle track;
    if (!booted->ResolveTrack(race.track, track, error)) return Usage(error);
    // Checked before selecting, so an id that the car list does not hold gets its own message.
    if (race.car && !booted->game().cars.carList.Contains(*race.car))
        return Usage("unknown car '" + *race.car + "'");
    if (race.car && !booted->SelectCar(*race.car, error)) return Usage(error);
    GameAssets& game = booted->game();
    // The last argument is true only when the window's real-time loop will run, not when a driver
    // plays.
    ConnectGameToWindow(window, game, control.driver == nullptr);

    const PlayerInputListener playerInput(engine, window.input(), phone);

    HighwayBattlePresentationOptions shown;
    shown.sounds = &booted->sounds();
    shown.store = &game.store;
    shown.cameraSettings = &game.cameraModeSettings;
    shown.input = &window.input();
    shown.phoneProfile = phone;
    shown.storedVolume = game.appliedSettings.masterVolume;
    // Declared ahead of the callbacks because `onRaceAgain` captures it by reference: the name is
    // known only after registration, and registration already needs the callbacks. It must outlive
    // the scene that can call them.
    std::string sceneName;
    shown.onRaceAgain = [&engine, &sceneName] {
        engine.time().SetTimeScale(1.0f);  // the end of the race froze the game
        engine.scenes().LoadScene(sceneName);
    };
    shown.onQuit = [&engine] { engine.RequestQuit(); };
    sceneName = booted->RegisterPresentedBattle(track, shown, error);
    // An empty name is the sign that registration failed.
    if (sceneName.empty()) {
        std::cerr << "streetracer: cannot set up the battle: " << error << "\n";
        return kExitFailure;
    }
    window.escapeQuits = false;  // Esc pauses the race
    std::cout << "Racing " << booted->currentCarId() << " on " << booted->Track(track).TrackName
              << " (Esc pauses, C switches the view)\n";
    engine.scenes().LoadScene(sceneName);
    // A driver replaces the window's loop entirely, so `control.limits` applies only without one.
    const int status =
        control.driver != nullptr ? control.driver->Play(window, game) : window.Run(control.limits).exitStatus;
    engine.scenes().UnloadAll();  // the scene's bodies go before the physics world does
    return status;
}

}  // namespace

// A variable that is set but empty counts as no display.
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
    // `--headless` wins over everything else. Otherwise either `assumeDisplay` or a display named
    // in the environment is enough to try a window.
    const bool headless = options.headless || !(control.assumeDisplay || DisplayAvailable());
    std::string error;
    if (!headless) {
        // Once a window opens, its result is final; the code below is reached only without one.
        if (auto window = GameWindow::Open(options, error))
            return RunWindowedRace(*window, options, race, control);
        Log::Warningf("Cannot open a window: {}", error);
        // A driver needs the window to play in, so a headless battle would be no substitute for
        // it.
        if (control.driver != nullptr) {
            std::cerr << "streetracer: cannot open a window: " << error << "\n";
            return kExitFailure;
        }
    }
    // Headless, the race is the battle `sim battle` runs, the car driving itself.
    SimBattleArgs battle;
    battle.track = race.track;
    bool usageError = false;
    std::unique_ptr<BattleRunner> runner;
    {
        QuietLog quiet;
        runner = OpenHeadlessGame(options, battle, error, usageError);
        // As in the window: the car must be one the garage owns, raced as the garage keeps it
        // (selected in the scratch copy of the save only).
        if (runner && race.car) {
            if (!runner->game().game().cars.carList.Contains(*race.car)) {
                error = "unknown car '" + *race.car + "'";
                usageError = true;
                // Dropping the runner sends both car errors through the same exit as a failed
                // open, where `usageError` picks the message.
                runner.reset();
            } else if (!runner->game().SelectCar(*race.car, error)) {
                usageError = true;
                runner.reset();
            }
        }
    }
    if (!runner) {
        if (usageError) return Usage(error);
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    // Here `headless` is false only if a window was tried and failed, so the two messages tell
    // that case from a missing display or the option.
    if (!headless) {
        std::cout << "Running headless (no window could be opened): one battle, the car driving itself.\n";
    } else {
        std::cout << "Running headless" << (options.headless ? "" : " (no display found)")
                  << ": one battle, the car driving itself.\n";
    }
    QuietLog quiet;
    return RunHeadlessBattle(*runner, options, battle);
}

}  // namespace sr
