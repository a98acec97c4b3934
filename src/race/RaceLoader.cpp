/*
 * Fires the optional shutter and flow callbacks at once, then changes scene after a short wait.
 */
#include "race/RaceLoader.h"

#include "platform/core/Engine.h"

namespace sr {

void RaceLoader::LoadRace() {
    if (closeShutter && closeShutterAction) closeShutterAction(kLoadDelay);
    if (raceStartedFlow) raceStartedFlow();
    StartRoutine(LoadAfterDelay(SceneName), "LoadRace");
}

// Taken by value, so the coroutine keeps its own copy of the name across the wait.
Routine RaceLoader::LoadAfterDelay(std::string sceneName) {
    co_await WaitSeconds(kLoadDelay);
    engine().scenes().LoadScene(sceneName);
}

}  // namespace sr
