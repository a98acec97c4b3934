#include "tuning/CarTuningExperinceManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "car/PlayerCarList.h"
#include "platform/core/Log.h"

namespace sr {

namespace {
/// a + b without wrapping past the 32-bit range.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

const CarData* Record(const PlayerCarList& garage, std::string_view carId, const char* operation) {
    const CarData* record = garage.carDatabase().Find(carId);
    if (record == nullptr) Log::Errorf("CarTuningExperinceManager {}: no car \"{}\" in the garage", operation, carId);
    return record;
}

CarData* CurrentRecord(PlayerCarList& garage, const char* operation) {
    CarData* record = garage.carDatabase().Find(garage.CurrentCarID());
    if (record == nullptr)
        Log::Errorf("CarTuningExperinceManager {}: the current car \"{}\" is not in the garage", operation,
                    garage.CurrentCarID());
    return record;
}
}  // namespace

int32_t CarTuningExperinceManager::GetCurrentCarTuningPoints() const {
    return GetCarTuningPointsByCarId(playerCarList.CurrentCarID());
}

int32_t CarTuningExperinceManager::GetCarTuningPointsByCarId(std::string_view carId) const {
    const CarData* record = Record(playerCarList, carId, "GetCarTuningPointsByCarId");
    return record != nullptr ? record->tuningPoints : 0;
}

int32_t CarTuningExperinceManager::GetCurrentCarExperience() const {
    return GetCarExperienceByCarId(playerCarList.CurrentCarID());
}

int32_t CarTuningExperinceManager::GetCarExperienceByCarId(std::string_view carId) const {
    const CarData* record = Record(playerCarList, carId, "GetCarExperienceByCarId");
    return record != nullptr ? record->tuningExperience : 0;
}

int32_t CarTuningExperinceManager::GetCurrentCarExperiencePercent() const {
    return GetCarExperiencePercentByCarId(playerCarList.CurrentCarID());
}

int32_t CarTuningExperinceManager::GetCarExperiencePercentByCarId(std::string_view carId) const {
    return GetCarExperienceByCarId(carId) * 100 / XpPerTuningPoint;
}

void CarTuningExperinceManager::SpendCurrentCarTuningPoints(int32_t amount) {
    CarData* record = CurrentRecord(playerCarList, "SpendCurrentCarTuningPoints");
    if (record == nullptr) return;
    record->tuningPoints = SaturatingAdd(record->tuningPoints, -amount);
    record->rpUsed = SaturatingAdd(record->rpUsed, amount);
    CurrentCarTuningPointsChanged.Invoke();
}

void CarTuningExperinceManager::AddResearchPointsToCurrentCar(int32_t rpAmount) {
    CarData* record = CurrentRecord(playerCarList, "AddResearchPointsToCurrentCar");
    if (record == nullptr) return;
    record->tuningPoints = SaturatingAdd(record->tuningPoints, rpAmount);
    playerCarList.PushNewCarState(*record);
    CurrentCarTuningPointsChanged.Invoke();
}

int32_t CarTuningExperinceManager::AddExperienceToCurrentCar(int32_t xpAmount) {
    CarData* record = CurrentRecord(playerCarList, "AddExperienceToCurrentCar");
    if (record == nullptr) return 0;
    record->tuningExperience = SaturatingAdd(record->tuningExperience, xpAmount);
    CurrentCarExperienceChanged.Invoke();
    if (record->tuningExperience < XpPerTuningPoint) return 0;
    const int32_t gained = record->tuningExperience / XpPerTuningPoint;
    record->tuningPoints = SaturatingAdd(record->tuningPoints, gained);
    record->tuningExperience %= XpPerTuningPoint;
    playerCarList.PushNewCarState(*record);
    CurrentCarTuningPointsChanged.Invoke();
    return gained;
}

}  // namespace sr
