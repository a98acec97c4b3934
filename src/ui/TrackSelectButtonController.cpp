/*
 * Turns a press on a track into a scene name: Select asks SceneForMode for the name that suits the
 * selection's current mode and passes it on through OnTrackSelected.
 */
#include "ui/TrackSelectButtonController.h"

#include "platform/core/Log.h"
#include "ui/TrackSelectController.h"

namespace sr {

const std::string& TrackSelectButtonController::SceneForMode() const {
    // With no selection set, the answer is the pre-race scene.
    const bool freeDrive = trackSelectController != nullptr && (trackSelectController->raceMode == RaceMode::FreeDrive ||
                                                                trackSelectController->raceMode == RaceMode::TestDrive);
    return freeDrive ? FreeDriveScene : PreRaceScene;
}

void TrackSelectButtonController::Select() {
    if (trackSelectController == nullptr) {
        Log::Errorf("TrackSelectButtonController on '{}': no track selection to answer", gameObject().name());
        return;
    }
    trackSelectController->OnTrackSelected(SceneForMode());
}

}  // namespace sr
