#pragma once

#include "platform/core/Component.h"

namespace sr {

class CarInfoDisplay;
class Cars;
class PerformanceRatingDisplayController;
class Text;

/// The shop's info panel: the name and rating of the car on show, and its
/// comparison with the player's current car. Filled when it becomes active
/// and on `UpdateCarInfo`; without a shop or a car on show it leaves the panel as it is.
class CarInfoController : public Component {
public:
    Cars* carsObject = nullptr;
    PerformanceRatingDisplayController* performanceRatingDisplayController = nullptr;
    Text* carName = nullptr;
    CarInfoDisplay* carInfoDisplay = nullptr;

    void UpdateCarInfo();
    void OnEnable() override;
};

}  // namespace sr
