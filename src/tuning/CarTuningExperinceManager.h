#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Notification.h"

namespace sr {

class PlayerCarList;
class TuningReporter;
struct CarData;

/// Research points ("RP") and experience, kept per car in the garage's
/// records: races pay experience to the current car, every
/// `XpPerTuningPoint` experience turns into one research point, and the
/// points are spent on researching part stages. A long-lived data asset.
class CarTuningExperinceManager {
public:
    static constexpr int XpPerTuningPoint = 100;

    explicit CarTuningExperinceManager(PlayerCarList& playerCarList) : playerCarList_(playerCarList) {}

    /// Raised after the current car's research points changed.
    Notification<> CurrentCarTuningPointsChanged;
    /// Raised after the current car's experience changed.
    Notification<> CurrentCarExperienceChanged;

    void SetReporter(TuningReporter* reporter) { reporter_ = reporter; }

    /// True when the garage holds a record for the current car (points given now have a home).
    bool HasCurrentCarRecord() const { return CurrentRecord() != nullptr; }
    /// The current car's (or a car's) research points; 0 for a car the garage lacks.
    int GetCurrentCarTuningPoints() const;
    int GetCarTuningPointsByCarId(std::string_view carId) const;
    /// Experience not yet turned into points, 0..99 after every conversion.
    int GetCurrentCarExperience() const;
    int GetCarExperienceByCarId(std::string_view carId) const;
    int GetCurrentCarExperiencePercent() const;
    int GetCarExperiencePercentByCarId(std::string_view carId) const;

    /// Takes points from the current car's record in memory; the caller stores
    /// the record right after (a research purchase pushes it in the same write group).
    void SpendCurrentCarTuningPoints(int amount);
    /// Gives the current car research points and stores its record.
    void AddResearchPointsToCurrentCar(int rpAmount);
    /// Adds experience to the current car; every full `XpPerTuningPoint` turns
    /// into a point and the record is stored. Returns the points gained (the
    /// record is only changed in memory when none are).
    int AddExperienceToCurrentCar(int xpAmount);

private:
    CarData* CurrentRecord() const;
    CarData* RecordOf(std::string_view carId) const;

    PlayerCarList& playerCarList_;
    TuningReporter* reporter_ = nullptr;
};

}  // namespace sr
