#include "app/GameRunner.h"

#include "app/WindowedGame.h"

#include <cstdlib>
#include <iostream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sr {
namespace {

bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

constexpr const char* kStartupScene = "Startup";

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
    engine.scenes().RegisterScene(kStartupScene, [](Scene&) {});
    engine.scenes().LoadScene(kStartupScene);
    engine.RunFrames(60);
    Log::Infof("Ran {} frames on the start-up scene", engine.time().frameCount());
    return kExitOk;
}

}  // namespace sr
