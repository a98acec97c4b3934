/*
 * Finds the garage's record by the id in the controller's specs and keeps a private copy, which
 * goes back to the garage through PushNewCarState. InitReferences has to find the controller
 * first: without it there is no id, and InitializeCarData and GetCarSetupState give up.
 */
#include "vehicle/CarDataController.h"

#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "platform/core/Log.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void CarDataController::InitReferences() {
    if (carController == nullptr) carController = GetComponent<VDK_CarControllerV3>();
}

// The pointer refers to the specs' own string, so use it at once: it is good only while those
// specs live and their id stays unchanged.
const char* CarDataController::CarId() const {
    if (carController == nullptr || carController->carSpecs == nullptr) return nullptr;
    return carController->carSpecs->CarId.c_str();
}

void CarDataController::InitializeCarData() {
    const char* id = CarId();
    if (carList == nullptr || id == nullptr) {
        Log::Error("CarDataController.InitializeCarData: no garage or no car id");
        return;
    }
    const CarData* record = carList->carDatabase().Find(id);
    if (record == nullptr) {
        Log::Errorf("CarDataController.InitializeCarData: the garage has no record of '{}'", id);
        return;
    }
    carData.CopyData(*record);
}

std::optional<CarSetupState> CarDataController::GetCarSetupState() const {
    const char* id = CarId();
    if (carList == nullptr || id == nullptr) return std::nullopt;
    return carList->GetCarSetupStateById(id);
}

void CarDataController::PushNewCarState() {
    if (carList == nullptr) {
        Log::Error("CarDataController.PushNewCarState: no garage");
        return;
    }
    carList->PushNewCarState(carData);
}

}  // namespace sr
