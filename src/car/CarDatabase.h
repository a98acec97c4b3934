#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "car/CarData.h"

namespace sr {

/// Car records by car id, in the order they were added (the garage's
/// dictionary order, which the boot and the shop aid walk in).
class CarDatabase {
public:
    /// Adds `record` under its carId, or replaces the record with that id in place.
    CarData& Put(CarData record);
    CarData* Find(std::string_view carId);
    const CarData* Find(std::string_view carId) const;
    bool Contains(std::string_view carId) const { return Find(carId) != nullptr; }
    void Clear();

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    std::vector<CarData>::iterator begin() { return records_.begin(); }
    std::vector<CarData>::iterator end() { return records_.end(); }
    std::vector<CarData>::const_iterator begin() const { return records_.begin(); }
    std::vector<CarData>::const_iterator end() const { return records_.end(); }

private:
    std::vector<CarData> records_;
    std::unordered_map<std::string, std::size_t> indexById_;
};

}  // namespace sr
