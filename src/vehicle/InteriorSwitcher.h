#pragma once

#include "platform/core/Component.h"

namespace sr {

class VDK_CarControllerV3;

/// Switches a car between its low and high interior (seat, steering wheel and
/// windows); the visible steering wheel becomes the controller's.
class InteriorSwitcher : public Component {
public:
    bool isLowInterior = true;
    VDK_CarControllerV3* carController = nullptr;  ///< the controller on the same object when not set
    GameObject* LowInterior = nullptr;
    GameObject* HighInterior = nullptr;
    GameObject* LowSteeringWheel = nullptr;
    GameObject* HighSteeringWheel = nullptr;
    GameObject* LowWindows = nullptr;
    GameObject* HighWindows = nullptr;

    void ActivateHighInterior();
    void ActivateLowInterior();

private:
    void Show(bool high);
};

}  // namespace sr
