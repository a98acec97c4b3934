#include "app/BootCommand.h"

#include <iostream>
#include <thread>

#include "app/CommandArgs.h"

#include "platform/core/Engine.h"
#include "scenes/GameAssets.h"
#include "scenes/GameScenes.h"

namespace sr {

bool RunBootChain(Engine& engine, GameAssets& assets, std::chrono::milliseconds realTimeout) {
    GameScenes::RegisterAll(engine.scenes(), assets);
    engine.scenes().LoadScene(GameScenes::StartupSceneName);
    const auto deadline = std::chrono::steady_clock::now() + realTimeout;
    const std::int64_t frameMicros = engine.options().headlessFrameMicros;
    while (std::chrono::steady_clock::now() < deadline) {
        // While the dependency check's or the remote fetch's worker has not answered, frames would pass in numbers
        // that vary from run to run; the boot waits for the answer instead.
        if (assets.appServices.checkRunning() || assets.remoteConfigService.fetchRunning()) {
            std::this_thread::yield();
            continue;
        }
        engine.RunFrame(frameMicros);
        if (assets.bootOutcome.finished &&
            engine.scenes().activeScene().name() == GameScenes::GarageSceneName)
            return true;
        // The privacy question waits for the player: the window's own frames go on with it.
        if (assets.consentService.AwaitingAnswer()) return true;
        // Waiting on a worker thread's answer: let it run.
        if (engine.mainThread().pending() == 0) std::this_thread::yield();
    }
    return false;
}

int RunBootCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
    if (!args.empty()) {
        return CommandUsageError("boot", "takes no arguments ('" + args.front() + "' is one)",
                                 "Usage: streetracer boot");
    }
    EngineOptions engineOptions;
    if (options.seed) engineOptions.seed = *options.seed;
    Engine engine(engineOptions);
    GameAssetsOptions assetOptions;
    assetOptions.dataDir = CommandDataDir(options);
    if (options.device) assetOptions.deviceProfile = *options.device;
    assetOptions.remoteConfigUrl = options.remoteConfig;
    std::string error;
    std::unique_ptr<GameAssets> assets = GameAssets::Create(engine, assetOptions, error);
    if (!assets) {
        std::cerr << "streetracer: cannot start: " << error << "\n";
        return kExitFailure;
    }
    if (!RunBootChain(engine, *assets, std::chrono::seconds(10))) {
        std::cerr << "streetracer: the boot did not reach " << GameScenes::GarageSceneName << "\n";
        return kExitFailure;
    }
    std::cout << InitializationModeName(assets->bootOutcome.mode) << "\n";
    return kExitOk;
}

}  // namespace sr
