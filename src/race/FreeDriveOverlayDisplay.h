#pragma once

#include "platform/core/Component.h"

namespace sr {

class CountdownController;
class FreeDriveMatchController;
class FreestyleResultController;
class GameplayEventsDisplay;
class InputSystem;
class Text;

/// A free drive's HUD on screen: the points, distance, health and the newest
/// event line of the scoring overlay, copied into their labels each frame,
/// and the END RUN button while the run is on (the pause screen offers it too).
/// On the results screen "Submit" drives again and "Cancel" goes to the garage.
class FreeDriveOverlayDisplay : public Component {
public:
    const GameplayEventsDisplay* events = nullptr;
    FreeDriveMatchController* match = nullptr;
    FreestyleResultController* results = nullptr;
    const InputSystem* input = nullptr;
    Text* pointsText = nullptr;
    Text* distanceText = nullptr;
    Text* healthText = nullptr;
    Text* messageText = nullptr;
    const CountdownController* countdown = nullptr;
    Text* countdownText = nullptr;  ///< 3, 2, 1, GO at the start
    GameObject* endRunButton = nullptr;  ///< shown while the run is on

    /// The END RUN button: the run ends as the player stops.
    void EndRun();

    /// Gives the changing labels their room once, so the run's messages and figures never grow them.
    void Start() override;
    void LateUpdate() override;
};

}  // namespace sr
