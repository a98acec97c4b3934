#pragma once

#include <optional>

#include "car/CarData.h"
#include "car/CarSetupState.h"
#include "platform/core/Component.h"

namespace sr {

class PlayerCarList;
class VDK_CarControllerV3;

/// Gives a car object its own copy of the garage's record of that car.
class CarDataController : public Component {
public:
    PlayerCarList* carList = nullptr;  ///< the garage
    CarData carData;                   ///< this car's own copy
    VDK_CarControllerV3* carController = nullptr;

    void Awake() override { InitReferences(); }
    /// Finds the car controller on the same object.
    void InitReferences();
    /// Replaces the copy with a fresh copy of the garage's record of this car.
    /// Without a garage, a record for the car's id, or a car id, the copy stays.
    void InitializeCarData();
    const CarData& CurrentCarData() const { return carData; }
    /// The setup of the car's live garage record (not of the copy); none without a garage.
    std::optional<CarSetupState> GetCarSetupState() const;
    /// Pushes the copy through the garage, which stores it.
    void PushNewCarState();

private:
    const char* CarId() const;
};

}  // namespace sr
