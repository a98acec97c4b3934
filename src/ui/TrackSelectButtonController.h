#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

class TrackSelectController;

/// One track of the selection: hands the selection its pre-race scene (battles
/// and tournaments) or its free-drive scene (free drives and test drives).
class TrackSelectButtonController : public Component {
public:
    /// Bound to the track's race button.
    void Select();
    /// The scene a choice of this track starts in the selection's current mode.
    const std::string& SceneForMode() const;

    std::string PreRaceScene;
    std::string FreeDriveScene;
    TrackSelectController* trackSelectController = nullptr;
};

}  // namespace sr
