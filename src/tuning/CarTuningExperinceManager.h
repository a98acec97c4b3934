#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Notification.h"

namespace sr {

class PlayerCarList;

/// Research points ("RP") and research experience of the garage's cars.
/// Races pay experience to the current car; every 100 experience become one
/// research point. A long-lived data asset; the records live in the garage.
class CarTuningExperinceManager {
public:
    static constexpr int XpPerTuningPoint = 100;

    explicit CarTuningExperinceManager(PlayerCarList& playerCarList) : playerCarList(playerCarList) {}

    /// Raised after the current car's research points changed.
    Notification<> CurrentCarTuningPointsChanged;
    /// Raised after the current car's experience changed.
    Notification<> CurrentCarExperienceChanged;

    int32_t GetCurrentCarTuningPoints() const;
    int32_t GetCarTuningPointsByCarId(std::string_view carId) const;
    int32_t GetCurrentCarExperience() const;
    int32_t GetCarExperienceByCarId(std::string_view carId) const;
    /// Experience as a percent of one research point (with 100 per point, the experience itself).
    int32_t GetCurrentCarExperiencePercent() const;
    int32_t GetCarExperiencePercentByCarId(std::string_view carId) const;

    /// Spends points on research. The record is not stored here: the caller pushes it right after.
    void SpendCurrentCarTuningPoints(int32_t amount);
    /// Adds bought or granted points and stores the record.
    void AddResearchPointsToCurrentCar(int32_t rpAmount);
    /// Adds race experience and turns every full 100 into a research point; returns
    /// the points gained. Below a full point the record changes in memory only
    /// (the race result's car statistics store it right after).
    int32_t AddExperienceToCurrentCar(int32_t xpAmount);

    PlayerCarList& playerCarList;
};

}  // namespace sr
