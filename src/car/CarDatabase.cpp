/*
 * Keeps the records in a vector, which gives the walking order, and maps each id to its position
 * there, so the two must always change together.
 */
#include "car/CarDatabase.h"

#include <utility>

namespace sr {

CarData& CarDatabase::Put(CarData record) {
    auto found = indexById_.find(record.carId);
    if (found != indexById_.end()) {
        records_[found->second] = std::move(record);
        return records_[found->second];
    }
    // The id is indexed before the record is moved from, while carId still holds its text.
    indexById_.emplace(record.carId, records_.size());
    // Growth can relocate the vector, so pointers from earlier Find or Put calls may not outlive a
    // new id.
    records_.push_back(std::move(record));
    return records_.back();
}

CarData* CarDatabase::Find(std::string_view carId) {
    auto found = indexById_.find(std::string(carId));
    return found == indexById_.end() ? nullptr : &records_[found->second];
}

const CarData* CarDatabase::Find(std::string_view carId) const {
    auto found = indexById_.find(std::string(carId));
    return found == indexById_.end() ? nullptr : &records_[found->second];
}

void CarDatabase::Clear() {
    records_.clear();
    indexById_.clear();
}

}  // namespace sr
