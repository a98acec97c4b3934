/*
 * Keeps the player's garage: a record for each default car, the list of bought ids and the current
 * car's id, with changes written to a key-value store. InitializeAllUserCars has to run first, as
 * it fills the records that the other methods look up. Later changes edit those records in place
 * and save them at once, each as JSON under its own key. On loading, the bought list decides which
 * cars are owned, not the flag in a record.
 */
#include "car/PlayerCarList.h"

#include <algorithm>

#include "car/CarDataJson.h"
#include "car/CarDataLimits.h"
#include "car/CarList.h"
#include "car/CarsExplorationReporter.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonShape.h"
#include "platform/store/PrefStore.h"

namespace sr {

namespace {

// Empty pieces are dropped, so "a,,b," gives a and b, and an empty text gives no ids. Once the
// last piece is read, start lies past the end and the loop stops.
std::vector<std::string> SplitBoughtList(std::string_view text) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) ids.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

std::string JoinBoughtList(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        if (!text.empty()) text += ',';
        text += id;
    }
    return text;
}

}  // namespace

PlayerCarList::PlayerCarList(PrefStore& store, const CarList& carsSpecsList)
    : store_(store), carsSpecsList_(carsSpecsList) {}

std::string PlayerCarList::CarDataKey(std::string_view carId) {
    return std::string(carDataPrefix) + std::string(carId);
}

// The id is not checked against the garage; the methods that use it deal with an unknown or
// unbought car themselves.
void PlayerCarList::SetCurrentCarID(std::string_view carId) {
    currentCarId_ = std::string(carId);
    store_.SetString(CurrentCarKey, currentCarId_);
}

std::optional<CarSetupState> PlayerCarList::GetCarSetupStateById(std::string_view carId) {
    const CarSpecs* specs = carsSpecsList_.FindCarSpecs(carId);
    CarData* record = carDatabase_.Find(carId);
    if (specs == nullptr || record == nullptr) {
        Log::Errorf("PlayerCarList GetCarSetupStateById: no car \"{}\" in the {}", carId,
                    specs == nullptr ? "catalogue" : "garage");
        return std::nullopt;
    }
    // The state points at the garage's own record, not a copy. Fetch a new state after
    // InitializeAllUserCars, which clears and refills the records.
    return CarSetupState(*specs, *record);
}

const CarSpecs* PlayerCarList::GetCarSpecsById(std::string_view carId) const {
    const CarSpecs* specs = carsSpecsList_.FindCarSpecs(carId);
    if (specs == nullptr) Log::Errorf("PlayerCarList GetCarSpecsById: no car \"{}\" in the catalogue", carId);
    return specs;
}

bool PlayerCarList::IsCarBought(std::string_view carId) const {
    return std::find(boughtCarNamesList_.begin(), boughtCarNamesList_.end(), carId) !=
           boughtCarNamesList_.end();
}

void PlayerCarList::BuyCarById(std::string_view carId) {
    CarData* record = carDatabase_.Find(carId);
    if (record == nullptr) {
        Log::Errorf("PlayerCarList BuyCarById: no car \"{}\" in the garage", carId);
        return;
    }
    // The record and the bought list change together or not at all.
    PrefStore::WriteGroup group(store_);
    // Set before the push, so the record is already marked as bought when it is saved.
    record->isBought = true;
    PushNewCarState(*record);
    boughtCarNamesList_.emplace_back(carId);
    SaveBoughtList();
    group.Commit();
    // Reported after the commit, with a count that already includes the new car.
    if (reporter_ != nullptr) reporter_->CarBought(carId, static_cast<int>(boughtCarNamesList_.size()));
}

// The state's carId selects the record to overwrite; a state with an unknown id is logged and
// dropped.
void PlayerCarList::PushNewCarState(const CarData& newCarState) {
    CarData* record = carDatabase_.Find(newCarState.carId);
    if (record == nullptr) {
        Log::Errorf("PlayerCarList PushNewCarState: no car \"{}\" in the garage", newCarState.carId);
        return;
    }
    // Pushing the garage's own record (as the boot does) is a plain save.
    if (record != &newCarState) record->CopyData(newCarState);
    SaveRecord(*record);
}

// Null for an unknown or unbought current car, so race and free-drive results with such a car are
// neither counted nor reported.
CarData* PlayerCarList::CurrentBoughtRecord() {
    CarData* record = carDatabase_.Find(currentCarId_);
    return record != nullptr && record->isBought ? record : nullptr;
}

void PlayerCarList::AddFreeDriveResult(float distanceDriven, int playerHpUsed) {
    CarData* record = CurrentBoughtRecord();
    if (record == nullptr) return;
    // Damage is added before the report and distance after it, because the reporter takes the new
    // damage total but the old distance. With 100 stored and 25 driven it receives 100 and 25, and
    // the record then holds 125.
    record->freeDriveTotalDamage += playerHpUsed;
    if (reporter_ != nullptr)
        reporter_->FreeDriveMilestone(record->carId, record->freeDriveDistance, distanceDriven,
                                      record->freeDriveTotalDamage);
    record->freeDriveDistance += distanceDriven;
    SaveRecord(*record);
}

void PlayerCarList::AddRaceResult(bool isWin) {
    CarData* record = CurrentBoughtRecord();
    if (record == nullptr) return;
    record->battlesCount += 1;
    // Only a won battle counts as a win.
    if (isWin) record->battleWinsCount += 1;
    if (reporter_ != nullptr)
        reporter_->RacesDone(record->carId, record->battlesCount, record->battleWinsCount);
    SaveRecord(*record);
}

void PlayerCarList::InitializeAllUserCars(const CarDatabase& defaultCars) {
    const std::string boughtText =
        store_.HasKey(BoughtCarsKey) ? store_.GetString(BoughtCarsKey) : std::string();
    // The list has to be filled before the loop below, since IsCarBought reads it. `defaultCars`
    // must not be this garage's own database, which is cleared next.
    boughtCarNamesList_ = SplitBoughtList(boughtText);
    carDatabase_.Clear();
    for (const CarData& defaultRecord : defaultCars) {
        if (IsCarBought(defaultRecord.carId)) {
            carDatabase_.Put(LoadStoredRecord(defaultRecord));
        } else {
            // Stored data is not looked up for a car outside the bought list; it starts from its
            // default.
            carDatabase_.Put(defaultRecord);
        }
    }
    // An id this version does not know stays in the bought list, so the car
    // comes back when a version that knows it runs; it gets no record now.
    for (const std::string& id : boughtCarNamesList_) {
        if (!defaultCars.Contains(id))
            Log::Errorf(
                "PlayerCarList: \"{}\" names the unknown car \"{}\"; it is kept in the bought list but "
                "cannot be used",
                BoughtCarsKey, id);
    }
}

// Starts from the factory default and lays the usable stored fields over it, so a missing or
// unreadable record still yields a complete car. Nothing is written here: corrections reach the
// store when the record is next saved.
CarData PlayerCarList::LoadStoredRecord(const CarData& defaultRecord) const {
    const std::string key = CarDataKey(defaultRecord.carId);
    CarData record = defaultRecord;
    // The car is in the bought list, so whatever happens to its record it stays owned.
    record.isBought = true;
    if (!store_.HasKey(key)) {
        Log::Warningf("PlayerCarList: bought car \"{}\" has no \"{}\"; starting it from its factory default",
                      defaultRecord.carId, key);
        return record;
    }
    OrderedJson json = ParseJsonText(store_.GetString(key), key);
    if (json.is_discarded() || !json.is_object()) {
        Log::Errorf("PlayerCarList: \"{}\" is not a JSON object; using the factory default record", key);
        return record;
    }
    // Unusable fields are set aside one by one, so the rest of the record survives.
    for (const JsonShapeMismatch& bad :
         JsonShape::Mismatches(json, ToJsonValue(defaultRecord), key, /*unknownKeysMismatch=*/false)) {
        Log::Errorf("PlayerCarList: \"{}\": {}: {}; using the factory default", key, bad.field, bad.problem);
        // The path is key + "." + field (+ "." + channel for a colour): drop the whole field.
        const std::string field = bad.field.substr(key.size() + 1);
        // For key "K", the path "K.paint.r" is cut to "paint.r" and then to "paint". Cutting by
        // the key's length keeps this right even if the key contains dots. A path without a
        // channel is erased under its full field name.
        json.erase(field.substr(0, field.find('.')));
    }
    FromJsonValue(json, record, key);
    CarDataLimits::Enforce(record, defaultRecord, key);
    // The stored JSON may have replaced carId. It is put back because SaveRecord builds the store
    // key from it, and a foreign id would save this car over another one's record.
    if (record.carId != defaultRecord.carId) {
        Log::Errorf("PlayerCarList: \"{}\" names the car \"{}\"; using \"{}\"", key, record.carId,
                    defaultRecord.carId);
        record.carId = defaultRecord.carId;
    }
    // The JSON may also have cleared the flag set above; left false, CurrentBoughtRecord would
    // ignore an owned car.
    if (!record.isBought) {
        Log::Warningf("PlayerCarList: \"{}\" says not bought, but \"{}\" lists it; keeping it bought", key,
                      BoughtCarsKey);
        record.isBought = true;
    }
    return record;
}

// The key comes from the record's own carId and is also handed to ToJson.
void PlayerCarList::SaveRecord(const CarData& record) {
    store_.SetString(CarDataKey(record.carId), ToJson(record, CarDataKey(record.carId)));
}

void PlayerCarList::SaveBoughtList() { store_.SetString(BoughtCarsKey, JoinBoughtList(boughtCarNamesList_)); }

}  // namespace sr
