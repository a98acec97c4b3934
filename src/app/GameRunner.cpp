#include "app/GameRunner.h"

#include <iostream>

#include "app/WindowedGame.h"
#include "app/WindowedGarage.h"
#include "platform/core/Log.h"

namespace sr {

int RunGame(const GlobalOptions& options) { return RunGame(options, RaceRunControl{}); }

int RunGame(const GlobalOptions& options, const RaceRunControl& control) {
    const bool headless = options.headless || !(control.assumeDisplay || DisplayAvailable());
    if (headless) return RunRace(options, {}, control);  // says it runs headless and races one battle
    std::string error;
    if (auto window = GameWindow::Open(options, error)) return RunWindowedGarage(*window, options, control);
    Log::Warningf("Cannot open a window: {}", error);
    if (control.driver != nullptr) {
        std::cerr << "streetracer: cannot open a window: " << error << "\n";
        return kExitFailure;
    }
    GlobalOptions withoutWindow = options;
    withoutWindow.headless = true;
    std::cout << "No window could be opened.\n";
    return RunRace(withoutWindow, {}, control);
}

}  // namespace sr
