#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace sr {

/// Loads a race scene from the garage: closes the screen shutter, records the
/// race start, and 0.1 s of game time later loads `SceneName`.
class RaceLoader : public Component {
public:
    static constexpr float kLoadDelay = 0.1f;  ///< s, also the shutter's closing time

    void LoadRace();

    bool closeShutter = true;
    std::string SceneName;
    /// Closes the screen shutter over the given seconds (the shutter's action; may be unset).
    std::function<void(float)> closeShutterAction;
    /// Records the any-race-started flow event (analytics; may be unset).
    std::function<void()> raceStartedFlow;

private:
    Routine LoadAfterDelay(std::string sceneName);
};

}  // namespace sr
