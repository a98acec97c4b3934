#pragma once

#include "platform/core/Component.h"

namespace ArchitectureTools::Events {
class BoolEvent;
}

namespace sr {

/// Switches the race overlay between the driving display, the two pause
/// displays and the results, and blurs the camera behind anything but driving.
class RaceModeUISwitcher : public Component {
public:
    void SetRaceDisplay();
    /// The free-drive pause when `isFreestyle`, else the battle's pause.
    void SetPauseDisplay(bool isFreestyle);
    /// Leaves the free-drive pause display as it was.
    void SetResultsDisplay();

    ArchitectureTools::Events::BoolEvent* activateCameraBlur = nullptr;
    GameObject* raceDisplay = nullptr;
    GameObject* bestRunPauseDisplay = nullptr;
    GameObject* freestylePauseDisplay = nullptr;
    GameObject* resultsDisplay = nullptr;
    GameObject* dashboardInputs = nullptr;  ///< held, not switched
    GameObject* mobileInputs = nullptr;     ///< held, not switched

private:
    void Blur(bool on);
    static void Show(GameObject* display, bool shown);
};

}  // namespace sr
