#include "app/GameRunner.h"

#include "app/WindowedGame.h"

#include <cstdlib>
#include <iostream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataDirectory.h"
#include "scenes/GameAssets.h"
#include "scenes/GameScenes.h"

namespace sr {
namespace {

bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int RunGame(const GlobalOptions& options) {
    const bool headless = options.headless || !DisplayAvailable();
    if (headless) {
        std::cout << "Running headless" << (options.headless ? "" : " (no display found)") << ".\n";
    } else {
        const WindowedRunResult windowed = RunWindowed(options);
        if (windowed.windowOpened) return windowed.exitStatus;
        std::cout << "Running headless (no window could be opened).\n";
    }

    EngineOptions engineOptions;
    if (options.seed) engineOptions.seed = *options.seed;
    Engine engine(engineOptions);
    GameAssetsOptions assetOptions;
    assetOptions.dataDir = DataDirectory::Resolve(
        options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
    if (options.device) assetOptions.deviceProfile = *options.device;
    std::string error;
    std::unique_ptr<GameAssets> assets = GameAssets::Create(engine, assetOptions, error);
    if (!assets) {
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    GameScenes::RegisterAll(engine.scenes(), *assets);
    engine.scenes().LoadScene(GameScenes::StartupSceneName);
    engine.RunFrames(60);
    Log::Infof("Ran {} frames on the start-up scene", engine.time().frameCount());
    return kExitOk;
}

}  // namespace sr
