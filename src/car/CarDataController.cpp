/*
 * Ties a car object to its garage record: the controller on the same object supplies the car id,
 * the garage database the record, and a private copy is edited here until it is pushed back.
 * InitReferences has to run before a load, since without the controller there is no id to look up.
 */
#include "car/CarDataController.h"

#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "platform/core/Log.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void CarDataController::InitReferences() {
    carController_ = gameObject().GetComponent<VDK_CarControllerV3>();
}

// The text belongs to the controller's specs, so the pointer must not be kept beyond them.
const char* CarDataController::CarId() const {
    if (carController_ == nullptr || carController_->carSpecs == nullptr) return nullptr;
    return carController_->carSpecs->CarId.c_str();
}

void CarDataController::InitializeCarData() {
    const char* id = CarId();
    const CarData* record = (id != nullptr && carList != nullptr) ? carList->carDatabase().Find(id) : nullptr;
    // On failure the copy keeps whatever it held before.
    if (record == nullptr) {
        Log::Errorf("CarDataController InitializeCarData: no garage record for \"{}\"",
                    id != nullptr ? id : "");
        return;
    }
    carData_ = *record;
}

std::optional<CarSetupState> CarDataController::GetCarSetupState() {
    const char* id = CarId();
    if (id == nullptr || carList == nullptr) return std::nullopt;
    return carList->GetCarSetupStateById(id);
}

void CarDataController::PushNewCarState() {
    if (carList != nullptr) carList->PushNewCarState(carData_);
}

}  // namespace sr
