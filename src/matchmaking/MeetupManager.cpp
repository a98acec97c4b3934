/*
 * Builds the player's list of meetup rivals, one draw per rating window around the player's
 * rating, and keeps it sorted by rating. States, preset indexes and owned car records sit in three
 * parallel vectors, where slot i of each describes the same rival and the state points at its
 * record. UpdateOpponentsList must fill them before ReplaceCurrentOpponent can swap one. The
 * selected slot is kept in the preference store, not in a member.
 */
#include "matchmaking/MeetupManager.h"

#include <algorithm>
#include <numeric>

#include "car/CarBalanceCalculationTools.h"
#include "car/CarList.h"
#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "matchmaking/MeetupConfigManager.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace sr {

MeetupManager::MeetupManager(const MeetupConfigManager& config, const CarList& opponents, PrefStore& store,
                             Random& random)
    : config_(config), opponents_(opponents), store_(store), random_(random) {}

MeetupManager::~MeetupManager() = default;

void MeetupManager::SetPlayersCar(const CarSetupState& playersSetupState) {
    playersCarSetupState = playersSetupState;
    playersCarSpecs = playersSetupState.carSpecs;
}

int MeetupManager::CurrentRivalIndex() const {
    // Clamped on reading as well as writing, so a stored value outside the range still gives a
    // slot from 0 to kRivalCount - 1. The list may be shorter than that, so callers also check
    // rivalCount().
    return std::clamp(store_.GetInt(kRivalIndexKey, 0), 0, kRivalCount - 1);
}

void MeetupManager::SetCurrentRivalIndex(int index) {
    store_.SetInt(kRivalIndexKey, std::clamp(index, 0, kRivalCount - 1));
}

PerformanceRange MeetupManager::GetRivalWindow(int k) const {
    const auto slot = static_cast<std::size_t>(std::clamp(k, 0, kRivalCount - 1));
    return CarBalanceCalculationTools::GetOpponentMeetupRangeFromPR(
        GetPlayersPR(), config_.MeetupMultsMin[slot], config_.MeetupMultsMax[slot]);
}

const CarPerformancePresetWrapper* MeetupManager::DrawForRival(int k, const std::vector<int>& avoid) {
    const PerformanceRange window = GetRivalWindow(k);
    return opponents_.GetPresetInRange(window.minPR, window.maxPR, avoid, random_);
}

CarSetupState MeetupManager::MakeRival(const CarPerformancePresetWrapper& preset,
                                       std::unique_ptr<CarData>& record) {
    // Assigning here destroys the record the caller's slot held before, so the returned state must
    // replace the old one that pointed at it.
    record = std::make_unique<CarData>(preset.CarSpecs->CarId, random_);
    // The state keeps the preset's uniform stage; the record only dresses the car.
    CarSetupState state = preset.GetSetupState();
    state.carData = record.get();
    return state;
}

bool MeetupManager::RefreshPlayerData() {
    if (ActivePlayerCarList == nullptr) return playersCarSetupState.has_value();
    std::optional<CarSetupState> current =
        ActivePlayerCarList->GetCarSetupStateById(ActivePlayerCarList->CurrentCarID());
    if (!current) return false;  // logged by the garage
    SetPlayersCar(*current);
    return true;
}

void MeetupManager::UpdateOpponentsList() {
    RefreshPlayerData();
    // All three vectors are emptied before the player check, so a failed update leaves an empty
    // list rather than rivals drawn for an earlier car.
    opponentsCarSetupStateList.clear();
    opponentsCarSetupIndexes.clear();
    opponentsCarData_.clear();
    if (!playersCarSetupState) {
        Log::Error("MeetupManager UpdateOpponentsList without the player's car");
        return;
    }
    for (int k = 0; k < kRivalCount; ++k) {
        // The avoid list grows with each draw, so later rivals are drawn against the presets
        // already picked.
        const CarPerformancePresetWrapper* preset = DrawForRival(k, opponentsCarSetupIndexes);
        // A skipped window leaves no gap: if window 1 is empty, the rival of window 2 takes slot 1
        // and the list ends up shorter.
        if (preset == nullptr) continue;  // GetPresetInRange has logged the empty window
        std::unique_ptr<CarData> record;
        opponentsCarSetupStateList.push_back(MakeRival(*preset, record));
        opponentsCarData_.push_back(std::move(record));
        opponentsCarSetupIndexes.push_back(preset->PresetIndex);
        currentOpponentData = preset;
    }
    SortByRating();
}

void MeetupManager::ReplaceCurrentOpponent() {
    const int k = CurrentRivalIndex();
    if (k >= rivalCount() || !playersCarSetupState) {
        Log::Error("MeetupManager ReplaceCurrentOpponent without a rival at the current index");
        return;
    }
    // The list as it stands is the pool to avoid, so the replaced model is avoided too.
    const CarPerformancePresetWrapper* preset = DrawForRival(k, opponentsCarSetupIndexes);
    // Nothing has been changed yet, so a failed draw keeps the present rival.
    if (preset == nullptr) return;
    const auto slot = static_cast<std::size_t>(k);
    // MakeRival renews the record in place while the returned state overwrites the slot, which
    // keeps the pair matched.
    opponentsCarSetupStateList[slot] = MakeRival(*preset, opponentsCarData_[slot]);
    opponentsCarSetupIndexes[slot] = preset->PresetIndex;
    currentOpponentData = preset;
    SortByRating();
}

// Sorts slot numbers first and then rebuilds all three vectors in that order, so they stay
// parallel. Ratings 310, 290, 300 give the order 1, 2, 0.
void MeetupManager::SortByRating() {
    std::vector<std::size_t> order(opponentsCarSetupStateList.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so equal ratings keep their drawing order and a seed always gives the same list.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return opponentsCarSetupStateList[a].PerformanceRating <
               opponentsCarSetupStateList[b].PerformanceRating;
    });
    std::vector<CarSetupState> states;
    std::vector<int> indexes;
    std::vector<std::unique_ptr<CarData>> records;
    for (std::size_t i : order) {
        states.push_back(opponentsCarSetupStateList[i]);
        indexes.push_back(opponentsCarSetupIndexes[i]);
        // Moving the owner does not move the CarData itself, so the carData pointers in the copied
        // states stay valid.
        records.push_back(std::move(opponentsCarData_[i]));
    }
    opponentsCarSetupStateList = std::move(states);
    opponentsCarSetupIndexes = std::move(indexes);
    opponentsCarData_ = std::move(records);
}

// An index of -1 selects the stored current rival. The pointer refers into the vector, so it must
// not be kept across UpdateOpponentsList or ReplaceCurrentOpponent, which rebuild it.
const CarSetupState* MeetupManager::GetSetupStateAtIndex(int index) const {
    const int k = index == -1 ? CurrentRivalIndex() : index;
    if (k < 0 || k >= rivalCount()) return nullptr;
    return &opponentsCarSetupStateList[static_cast<std::size_t>(k)];
}

int MeetupManager::GetPlayersPR() const {
    return playersCarSetupState ? playersCarSetupState->PerformanceRating : 0;
}

int MeetupManager::GetOpponentsPR() const {
    const CarSetupState* rival = GetSetupStateAtIndex(-1);
    // With an empty list, or a stored index past its end, the rating is 0.
    return rival != nullptr ? rival->PerformanceRating : 0;
}

}  // namespace sr
