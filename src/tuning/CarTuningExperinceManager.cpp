/*
 * Reads and changes the research points and experience held in the car records. Records are looked
 * up by id on each call, so no pointer to one is kept between calls. The getters answer 0 for an
 * absent record, while the methods that change something log an error and touch nothing. Changes
 * are made in place and announced through the notifications once the new value can be read.
 */
#include "tuning/CarTuningExperinceManager.h"

#include "car/PlayerCarList.h"
#include "platform/core/Log.h"
#include "tuning/TuningReporter.h"

namespace sr {

CarData* CarTuningExperinceManager::RecordOf(std::string_view carId) const {
    return playerCarList_.carDatabase().Find(carId);
}

CarData* CarTuningExperinceManager::CurrentRecord() const { return RecordOf(playerCarList_.CurrentCarID()); }

int CarTuningExperinceManager::GetCurrentCarTuningPoints() const {
    return GetCarTuningPointsByCarId(playerCarList_.CurrentCarID());
}

int CarTuningExperinceManager::GetCarTuningPointsByCarId(std::string_view carId) const {
    const CarData* record = RecordOf(carId);
    return record != nullptr ? record->tuningPoints : 0;
}

int CarTuningExperinceManager::GetCurrentCarExperience() const {
    return GetCarExperienceByCarId(playerCarList_.CurrentCarID());
}

int CarTuningExperinceManager::GetCarExperienceByCarId(std::string_view carId) const {
    const CarData* record = RecordOf(carId);
    return record != nullptr ? record->tuningExperience : 0;
}

int CarTuningExperinceManager::GetCurrentCarExperiencePercent() const {
    // Multiplying before dividing keeps the integer division from cutting the result to 0: 45
    // experience gives 4500 / 100 = 45, whereas 45 / 100 would already be 0.
    return GetCurrentCarExperience() * 100 / XpPerTuningPoint;
}

int CarTuningExperinceManager::GetCarExperiencePercentByCarId(std::string_view carId) const {
    return GetCarExperienceByCarId(carId) * 100 / XpPerTuningPoint;
}

void CarTuningExperinceManager::SpendCurrentCarTuningPoints(int amount) {
    CarData* record = CurrentRecord();
    if (record == nullptr) {
        Log::Errorf("CarTuningExperinceManager SpendCurrentCarTuningPoints: no current car \"{}\"",
                    playerCarList_.CurrentCarID());
        return;
    }
    // Reported before the record changes, so the reporter receives the total used before this
    // purchase. With rpUsed at 30 and an amount of 25 it is told 30 and 25, and the record then
    // goes to 55.
    if (reporter_ != nullptr) reporter_->UpgradesResearched(record->carId, record->rpUsed, amount);
    record->tuningPoints -= amount;
    record->rpUsed += amount;
    CurrentCarTuningPointsChanged.Invoke();
}

void CarTuningExperinceManager::AddResearchPointsToCurrentCar(int rpAmount) {
    CarData* record = CurrentRecord();
    if (record == nullptr) {
        Log::Errorf("CarTuningExperinceManager AddResearchPointsToCurrentCar: no current car \"{}\"",
                    playerCarList_.CurrentCarID());
        return;
    }
    record->tuningPoints += rpAmount;
    // The record is pushed before the notification, so listeners run after the new points have
    // been handed to the car list.
    playerCarList_.PushNewCarState(*record);
    CurrentCarTuningPointsChanged.Invoke();
}

int CarTuningExperinceManager::AddExperienceToCurrentCar(int xpAmount) {
    CarData* record = CurrentRecord();
    if (record == nullptr) {
        Log::Errorf("CarTuningExperinceManager AddExperienceToCurrentCar: no current car \"{}\"",
                    playerCarList_.CurrentCarID());
        return 0;
    }
    record->tuningExperience += xpAmount;
    CurrentCarExperienceChanged.Invoke();
    if (record->tuningExperience < XpPerTuningPoint) return 0;
    // The gain has to be taken before the remainder overwrites the experience. With 80 held and
    // 150 added, 230 gives 2 points and leaves 30 towards the next one.
    const int gained = record->tuningExperience / XpPerTuningPoint;
    record->tuningPoints += gained;
    record->tuningExperience %= XpPerTuningPoint;
    playerCarList_.PushNewCarState(*record);
    CurrentCarTuningPointsChanged.Invoke();
    return gained;
}

}  // namespace sr
