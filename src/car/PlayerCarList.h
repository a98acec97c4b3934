#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "car/CarDatabase.h"
#include "car/CarSetupState.h"

namespace sr {

class CarList;
class CarsExplorationReporter;
class PrefStore;
struct CarSpecs;

/// The player's garage: one record per car model, the bought cars in purchase
/// order and the selected car. A long-lived data asset that loads itself from
/// the preference store at boot and writes each change at once.
///
/// Stored keys: "allUserCarsNames" (bought ids joined by ","), "carData-" + id
/// (a record's JSON), "CurrentCarID".
class PlayerCarList {
public:
    static constexpr std::string_view carDataPrefix = "carData-";
    static constexpr std::string_view BoughtCarsKey = "allUserCarsNames";
    static constexpr std::string_view CurrentCarKey = "CurrentCarID";

    PlayerCarList(PrefStore& store, const CarList& carsSpecsList);

    const CarList& CarsSpecsList() const { return carsSpecsList_; }
    CarDatabase& carDatabase() { return carDatabase_; }
    const CarDatabase& carDatabase() const { return carDatabase_; }
    const std::vector<std::string>& boughtCarNamesList() const { return boughtCarNamesList_; }
    std::string testDriveCarId;  ///< carried; no rule reads or sets it

    const std::string& CurrentCarID() const { return currentCarId_; }
    /// Selects a car and stores the choice at once.
    void SetCurrentCarID(std::string_view carId);

    /// Analytics for purchases and results; may stay null.
    void SetReporter(CarsExplorationReporter* reporter) { reporter_ = reporter; }

    /// A fresh state of the car from its specs and the garage's own record (not
    /// a copy: edits through `carData` change the garage in memory until pushed).
    /// None, with an error line, for an id the garage or the catalogue lacks.
    std::optional<CarSetupState> GetCarSetupStateById(std::string_view carId);
    /// The model's specification; null, with an error line, for an unknown id.
    const CarSpecs* GetCarSpecsById(std::string_view carId) const;
    /// Empties the bought list in memory (the next purchase stores the new list).
    void ClearBoughtCars() { boughtCarNamesList_.clear(); }
    /// True when the car is in the bought list.
    bool IsCarBought(std::string_view carId) const;

    /// Marks the car bought, stores its record and the bought list, reports the
    /// purchase. Takes no money: the caller charged the wallet already.
    void BuyCarById(std::string_view carId);
    /// Copies `newCarState` over the garage record with its carId and stores it.
    void PushNewCarState(const CarData& newCarState);
    /// Records a free drive of the current car (a test-driven car records nothing).
    void AddFreeDriveResult(float distanceDriven, int playerHpUsed);
    /// Records a highway battle of the current car (a test-driven car records nothing).
    void AddRaceResult(bool isWin);

    /// Builds the garage at start-up: bought cars from their stored records,
    /// every other car from its factory default in `defaultCars`. Unusable
    /// stored data is logged and replaced by the default, never dropped.
    void InitializeAllUserCars(const CarDatabase& defaultCars);

    /// The store key of a car's record.
    static std::string CarDataKey(std::string_view carId);

private:
    CarData LoadStoredRecord(const CarData& defaultRecord) const;
    void SaveRecord(const CarData& record);
    void SaveBoughtList();
    CarData* CurrentBoughtRecord();

    PrefStore& store_;
    const CarList& carsSpecsList_;
    CarsExplorationReporter* reporter_ = nullptr;
    CarDatabase carDatabase_;
    std::string currentCarId_;
    std::vector<std::string> boughtCarNamesList_;
};

}  // namespace sr
