#pragma once

#include "platform/core/Component.h"

namespace sr {

class PerformanceRatingDisplayController;
class PlayerCarList;

/// Feeds a rating display with the garage's current car, computed afresh
/// whenever it becomes active (when `updateOnEnable`) and on `UpdateInfo`.
class PerformanceRatingDisplayDataInjector : public Component {
public:
    bool updateOnEnable = true;
    PlayerCarList* playerCarList = nullptr;
    PerformanceRatingDisplayController* displayController = nullptr;

    void UpdateInfo();
    void OnEnable() override;
};

}  // namespace sr
