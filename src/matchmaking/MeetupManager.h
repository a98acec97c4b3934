#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "car/CarBalanceCalculationTools.h"
#include "car/CarData.h"
#include "car/CarSetupState.h"

namespace sr {

class CarList;
class CarPerformancePresetWrapper;
class MeetupConfigManager;
class PlayerCarList;
class PrefStore;
class Random;
struct CarSpecs;

/// The five rivals of ordinary highway battles, drawn from the opponent presets
/// within windows of multiples of the player's rating, weakest first. The list
/// lives in memory only; the index of the rival picked last is stored.
///
/// A long-lived data asset.
class MeetupManager {
public:
    static constexpr const char* kRivalIndexKey = "MeetupRivalIndex";
    static constexpr int kRivalCount = 5;

    MeetupManager(const MeetupConfigManager& config, const CarList& opponents, PrefStore& store,
                  Random& random);
    ~MeetupManager();
    MeetupManager(const MeetupManager&) = delete;
    MeetupManager& operator=(const MeetupManager&) = delete;

    /// The player's current car, whose rating the windows are built around.
    /// With a garage (`ActivePlayerCarList`) it is refreshed from the garage's current car.
    void SetPlayersCar(const CarSetupState& playersSetupState);
    /// Takes the garage's current car as the player's car; false (logged) when it has none.
    bool RefreshPlayerData();

    PlayerCarList* ActivePlayerCarList = nullptr;  ///< the garage; may be null (then set the car directly)

    /// Stored index of the rival raced next, 0..4.
    int CurrentRivalIndex() const;
    /// Stores `index` clamped to 0..4.
    void SetCurrentRivalIndex(int index);

    /// Rebuilds the five rivals around the player's rating. A window without a
    /// preset leaves that rival out (logged); the list is then shorter.
    void UpdateOpponentsList();
    /// Replaces the rival at the stored index with a fresh draw from its window,
    /// avoiding the models already in the list, then sorts again.
    void ReplaceCurrentOpponent();

    /// Rating window of rival `k` (0..4) around the player's rating.
    PerformanceRange GetRivalWindow(int k) const;

    /// The rival at `index` (−1: the current rival); null when there is none.
    const CarSetupState* GetSetupStateAtIndex(int index) const;
    int GetPlayersPR() const;
    /// Rating of the current rival; 0 when there is none.
    int GetOpponentsPR() const;

    int rivalCount() const { return static_cast<int>(opponentsCarSetupStateList.size()); }

    const CarSpecs* playersCarSpecs = nullptr;
    std::optional<CarSetupState> playersCarSetupState;
    const CarPerformancePresetWrapper* currentOpponentData = nullptr;  ///< preset drawn last
    std::vector<CarSetupState> opponentsCarSetupStateList;             ///< the rivals, weakest first
    std::vector<int> opponentsCarSetupIndexes;                         ///< entry k: preset index of rival k

private:
    /// Draws a preset for rival `k`'s window, avoiding the models of `avoid`.
    const CarPerformancePresetWrapper* DrawForRival(int k, const std::vector<int>& avoid);
    /// The preset's state with a fresh stock record (paint and rims of a new opponent car).
    CarSetupState MakeRival(const CarPerformancePresetWrapper& preset, std::unique_ptr<CarData>& record);
    void SortByRating();

    const MeetupConfigManager& config_;
    const CarList& opponents_;
    PrefStore& store_;
    Random& random_;
    /// Records the rivals' states point at, kept in the rivals' order.
    std::vector<std::unique_ptr<CarData>> opponentsCarData_;
};

}  // namespace sr
