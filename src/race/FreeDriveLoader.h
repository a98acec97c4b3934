#pragma once

#include <string>

#include "platform/core/Component.h"
#include "race/GarageRaceHooks.h"

namespace sr {

class RaceLoader;

/// The garage's free-drive button: asks for a track and hands its free-drive scene
/// to the race loader behind the interstitial step. No rivals are drawn.
class FreeDriveLoader : public Component {
public:
    static constexpr const char* kClickFlow = "UserFlow:FreeDrive";

    void LoadRace();
    void OnTrackSelected(const std::string& trackName);

    RaceLoader* raceLoader = nullptr;
    GarageRaceHooks hooks;
};

}  // namespace sr
