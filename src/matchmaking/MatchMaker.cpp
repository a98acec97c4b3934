/*
 * Turns the cup's rating range, the player's rating and the race index into a rating window and
 * draws a catalogue preset from it. GetNewOpponent ties this to a run: it keeps or restores the
 * opponent stored with the run, or draws through UpdateCurrentOpponentTournament and hands the
 * result to the run. The setup state points at a car record owned here, so the two are renewed
 * together. The opponent still held supplies the floor of the next draw, so it has to survive
 * until then.
 */
#include "matchmaking/MatchMaker.h"

#include <algorithm>
#include <string>

#include "car/CarList.h"
#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "matchmaking/MeetupConfigManager.h"
#include "platform/core/Log.h"
#include "tournament/TournamentManager.h"

namespace sr {

MatchMaker::MatchMaker(const MeetupConfigManager& config, const CarList& opponents, Random& random,
                       WinrateDifficultyManager* winrateDifficulty)
    : winrateDifficultyManager(winrateDifficulty), config_(config), opponents_(opponents), random_(random) {}

MatchMaker::~MatchMaker() = default;

// The state is copied and its specs pointer mirrored, so both members have to be set here
// together.
void MatchMaker::SetPlayersCar(const CarSetupState& playersSetupState) {
    playersCarSetupState = playersSetupState;
    playersCarSpecs = playersSetupState.carSpecs;
}

PerformanceRange MatchMaker::TournamentWindow(int raceIndex, int playerPR, int cupMinPR, int cupMaxPR,
                                              int floorPR) const {
    const int b = cupMinPR;
    const int c = cupMaxPR;
    const float range = static_cast<float>(c - b);
    // A cup with equal bounds would divide by zero, so the player then counts as standing at its
    // bottom. Ratings outside the cup clamp to 0 or 1.
    const float e = b == c ? 0.0f : std::clamp(static_cast<float>(playerPR - b) / range, 0.0f, 1.0f);

    // The player's cup window, then race k's share of it.
    const float r = config_.TournamentMultsPrRange;
    // With the default multipliers, a cup of 200 to 400 and a player at 200 give e = 0, lo = 200,
    // hi = 280 and span = 80. Race 0 then gets 200 to 232, and race 2 gets 240 to 320: a race
    // window may pass hi and is capped only by the cup's maximum.
    const int lo = b + static_cast<int>(std::clamp(e - r, 0.0f, 1.0f) * range);
    const int hi = b + static_cast<int>(std::clamp(e + r, 0.0f, 1.0f) * range);
    const float span = static_cast<float>(hi - lo);

    const auto race =
        static_cast<std::size_t>(std::clamp(raceIndex, 0, MeetupConfigManager::kTournamentRaceCount - 1));
    int minPR = lo + static_cast<int>(config_.TournamentMultsMin[race] * span);
    // The width is added to the unraised minimum, so a floor narrows the window instead of
    // shifting it: 240 to 320 with a floor of 250 becomes 250 to 320.
    int maxPR = minPR + static_cast<int>(config_.TournamentMultsMax[race] * span);  // before the floor

    minPR = std::max(minPR, floorPR);
    Log::Info("Clamped MinPR = " + std::to_string(minPR));
    if (maxPR > c) {
        maxPR = c;
        Log::Info("Overshoot MinPR = " + std::to_string(minPR) + ", MaxPR = " + std::to_string(maxPR));
    }
    if (minPR < b) {
        minPR = b;
        Log::Info("Undershoot MinPR = " + std::to_string(minPR) + ", MaxPR = " + std::to_string(maxPR));
    }
    return {minPR, maxPR};
}

bool MatchMaker::RefreshPlayerData() {
    if (ActivePlayerCarList == nullptr) return playersCarSetupState.has_value();
    std::optional<CarSetupState> current =
        ActivePlayerCarList->GetCarSetupStateById(ActivePlayerCarList->CurrentCarID());
    // The player's car set earlier stays in place when the garage has no state for the current
    // one.
    if (!current) return false;  // logged by the garage
    SetPlayersCar(*current);
    return true;
}

const CarSetupState* MatchMaker::UpdateCurrentOpponentTournament(int raceIndex, int cupMinPR, int cupMaxPR) {
    if (raceIndex < 0 || raceIndex >= MeetupConfigManager::kTournamentRaceCount) {
        Log::Errorf("MatchMaker tournament race index {} out of range", raceIndex);
        return nullptr;
    }
    RefreshPlayerData();
    // Read before the draw overwrites the opponent, because the previous rating is the floor. Race
    // 0 has no predecessor and so no floor.
    const int floorPR = raceIndex >= 1 ? GetOpponentsPR() : 0;
    const auto [minPR, maxPR] = TournamentWindow(raceIndex, GetPlayersPR(), cupMinPR, cupMaxPR, floorPR);
    const CarPerformancePresetWrapper* preset = opponents_.GetPresetInRange(minPR, maxPR, {}, random_);
    currentOpponentData = preset;
    if (preset == nullptr) {
        opponentsCarSetupState.reset();
        return nullptr;
    }
    // This frees the record the old setup state points at, so the state and its carData pointer
    // must be replaced straight after.
    opponentCarData_ = std::make_unique<CarData>(preset->CarSpecs->CarId, random_);
    opponentsCarSetupState = preset->GetSetupState();
    opponentsCarSetupState->carData = opponentCarData_.get();
    return &*opponentsCarSetupState;
}

bool MatchMaker::RestoreOpponent(const std::string& carId, int stage) {
    for (const CarPerformancePresetWrapper& preset : opponents_.AllCarStages()) {
        if (preset.CarSpecs->CarId != carId || preset.StageIndex != stage) continue;
        // The address outlives the loop, so the loop variable has to stay a reference to the
        // catalogue's own element. Without a match, the current opponent is left untouched.
        currentOpponentData = &preset;
        opponentCarData_ = std::make_unique<CarData>(carId, random_);
        opponentsCarSetupState = preset.GetSetupState();
        opponentsCarSetupState->carData = opponentCarData_.get();
        return true;
    }
    Log::Warningf("MatchMaker: the stored tournament opponent {} at stage {} is not in the catalogue", carId, stage);
    return false;
}

const CarSetupState* MatchMaker::GetNewOpponent() {
    if (tournamentManager == nullptr || !tournamentManager->isTournamentActive() ||
        tournamentManager->CurrentCupData == nullptr) {
        Log::Error("MatchMaker: GetNewOpponent with no tournament run in progress");
        return nullptr;
    }
    const TournamentRunState& run = tournamentManager->currentRun();
    const int stage = tournamentManager->currentWinStreak();
    // At stage 1, a stored streak of 1 means this stage's opponent, 0 means an earlier one that
    // supplies the floor, and -1 or 2 means neither applies.
    const bool storedIsOfThisStage = run.opponentForStreak == stage;
    const bool storedIsPrevious = run.opponentForStreak >= 0 && run.opponentForStreak < stage;
    // The stored opponent is this stage's (ask again, or a restart mid-stage) or the
    // previous stage's, whose rating is the floor of this draw (lost from memory by a restart).
    const bool inMemory = currentOpponentData != nullptr && opponentsCarSetupState &&
                          currentOpponentData->CarSpecs->CarId == run.opponentCarId &&
                          currentOpponentData->StageIndex == run.opponentStage;
    if ((storedIsOfThisStage || storedIsPrevious) && !inMemory) RestoreOpponent(run.opponentCarId, run.opponentStage);
    if (storedIsOfThisStage && opponentsCarSetupState) {
        RefreshPlayerData();
        return &*opponentsCarSetupState;
    }
    // An opponent that does not belong to this run's earlier stages must not set the floor, so it
    // is dropped before the draw.
    if (!storedIsPrevious) {
        opponentsCarSetupState.reset();
        currentOpponentData = nullptr;
    }
    const TournamentCupData& cup = *tournamentManager->CurrentCupData;
    const CarSetupState* drawn = UpdateCurrentOpponentTournament(stage, cup.minPR, cup.maxPR);
    // A failed draw records nothing, so the run keeps its earlier entry.
    if (drawn != nullptr) {
        tournamentManager->SetStageOpponent(currentOpponentData->CarSpecs->CarId, currentOpponentData->StageIndex,
                                            drawn->PerformanceRating);
    }
    return drawn;
}

}  // namespace sr
