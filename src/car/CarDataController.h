#pragma once

#include <optional>

#include "car/CarData.h"
#include "car/CarSetupState.h"
#include "platform/core/Component.h"

namespace sr {

class PlayerCarList;
class VDK_CarControllerV3;

/// Gives a car object its own copy of its garage record: menus edit the copy
/// and push it back when the player confirms.
class CarDataController : public Component {
public:
    PlayerCarList* carList = nullptr;

    /// Finds the car controller on the same object.
    void InitReferences();
    /// Replaces the copy with a fresh copy of the garage record of this car.
    void InitializeCarData();
    CarData& CurrentCarData() { return carData_; }
    /// The state of the garage's live record of this car (not of the copy).
    std::optional<CarSetupState> GetCarSetupState();
    /// Pushes the copy through the garage, which stores it.
    void PushNewCarState();

    VDK_CarControllerV3* carController() const { return carController_; }

private:
    const char* CarId() const;

    VDK_CarControllerV3* carController_ = nullptr;
    CarData carData_;
};

}  // namespace sr
