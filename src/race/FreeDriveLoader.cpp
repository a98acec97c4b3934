/*
 * Opens the track selection and, once a track is chosen, stores it as the race loader's scene
 * before running the interstitial hook; an unset hook is skipped.
 */
#include "race/FreeDriveLoader.h"

#include "platform/core/Log.h"
#include "race/RaceLoader.h"

namespace sr {

void FreeDriveLoader::LoadRace() {
    if (hooks.setInterstitialContext) hooks.setInterstitialContext(true, false);
    if (hooks.recordUserFlow) hooks.recordUserFlow(kClickFlow);
    if (hooks.openTrackSelection) {
        // The callback holds `this`, so the component must outlive the open selection.
        hooks.openTrackSelection(RaceMode::FreeDrive,
                                 [this](const std::string& track) { OnTrackSelected(track); });
    }
}

void FreeDriveLoader::OnTrackSelected(const std::string& trackName) {
    if (raceLoader == nullptr) {
        Log::Errorf("FreeDriveLoader on '{}': no race loader, '{}' is not loaded", gameObject().name(),
                    trackName);
        return;
    }
    raceLoader->SceneName = trackName;
    if (hooks.showInterstitial) hooks.showInterstitial();
}

}  // namespace sr
