/*
 * Runs the cup tournament: EnterCup takes the bet and opens a run, SettleBattle moves it on or
 * ends it, and both the run and the cups' counters go to the store as they change.
 * InitializeCupStates has to come after SetCups and SetWallets, because it links the cups to their
 * counters and may pay out a stored run. Methods that change several keys open a WriteGroup before
 * their first write.
 */
#include "tournament/TournamentManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "progression/WalletData.h"

namespace sr {

/// The stored list's {"array":[...]} wrapper, the form every stored list takes
/// (the boot's JSON helper writes the same; the start-up sits above this folder).
struct TournamentCupStatesWrapper {
    std::vector<TournamentCupState> array;
};
SR_JSON_RECORD(TournamentCupStatesWrapper, array)

TournamentManager::TournamentManager(PrefStore& store) : store_(store) {}

// CurrentCupData points into the vector replaced here, so it is cleared too. InitializeCupStates
// must then link the new cups before a bet can be placed.
void TournamentManager::SetCups(std::vector<TournamentCupData> cups) {
    TournamentCupsData = std::move(cups);
    CurrentCupData = nullptr;
}

std::string_view TournamentManager::StageName(int winStreak) {
    if (winStreak == 0) return kStageNames[0];
    if (winStreak == 1) return kStageNames[1];
    // Also takes 3, the streak of a won FINAL, so the name never reads past the array.
    return kStageNames[2];
}

TournamentCupData* TournamentManager::FindCup(std::string_view cupId) {
    for (TournamentCupData& cup : TournamentCupsData) {
        if (cup.cupId == cupId) return &cup;
    }
    return nullptr;
}

void TournamentManager::InitializeCupStates() {
    currentWinStreak_ = 0;
    isTournamentActive_ = false;
    CurrentCupData = nullptr;
    TournamentCupStates.clear();
    if (store_.HasKey(kCupStatesKey)) {
        TournamentCupStatesWrapper stored;
        FromJson(store_.GetString(kCupStatesKey), stored, kCupStatesKey);
        // Counters of cups no longer offered are kept as well, so the next Save writes them back.
        for (TournamentCupState& state : stored.array) TournamentCupStates.push_back(std::move(state));
    }
    for (TournamentCupData& cup : TournamentCupsData) {
        auto found = std::find_if(TournamentCupStates.begin(), TournamentCupStates.end(),
                                  [&cup](const TournamentCupState& s) { return s.cupId == cup.cupId; });
        if (found == TournamentCupStates.end()) {
            // Stored with the next save, not now.
            TournamentCupStates.push_back(TournamentCupState{cup.cupId, 0, 0});
            // push_back invalidates a deque's iterators, so found is taken again. References to
            // its elements stay valid, which keeps the currentState pointers of earlier cups good.
            found = std::prev(TournamentCupStates.end());
        }
        cup.currentState = &*found;
        cup.SetTournamentManager(this);
    }
    // Comes last: paying a won run calls the cup's AddWin, which needs the links just made.
    ResumeOrSettleStoredRun();
}

void TournamentManager::ResumeOrSettleStoredRun() {
    if (!store_.HasKey(kRunKey)) return;
    TournamentRunState stored;
    FromJson(store_.GetString(kRunKey), stored, kRunKey);
    TournamentCupData* cup = FindCup(stored.cupId);
    PrefStore::WriteGroup group(store_);
    if (cup == nullptr) {
        // The cup is no longer offered: the run cannot go on, so its bet goes back.
        Log::Warningf("Tournament run of cup '{}' cannot resume (no such cup); the bet of {} is returned",
                      stored.cupId, stored.cashBet);
        if (cashWallet_ != nullptr && stored.cashBet > 0) cashWallet_->Add(stored.cashBet);
        ClearRun();
        return;
    }
    run_ = stored;
    // A negative stored streak is raised to 0, so the run resumes at TOP 8.
    run_.currentWinStreak = std::max(run_.currentWinStreak, 0);
    CurrentCupData = cup;
    isTournamentActive_ = true;
    currentWinStreak_ = run_.currentWinStreak;
    // A stored streak of 2 resumes at the FINAL; 3 means there is no stage left to race.
    if (currentWinStreak_ >= kStageCount) {
        // The FINAL was won and stored, but the run was never closed: pay it now, once.
        Log::Infof("Tournament run of cup '{}' was won before the restart: the champion is paid", cup->cupId);
        TournamentBattleOutcome outcome;
        PayChampion(cashWallet_, gemsWallet_, outcome);
        return;
    }
    Log::Infof("Tournament run of cup '{}' resumed at {}", cup->cupId, StageName(currentWinStreak_));
}

void TournamentManager::InitializeTournament(TournamentCupData& cupData) {
    PrefStore::WriteGroup group(store_);
    CurrentCupData = &cupData;
    cupData.PlaceBet();
    isTournamentActive_ = true;
    nextRaceInCup_ = true;
    currentWinStreak_ = 0;
    // A fresh state drops the previous run's opponent and sets opponentForStreak back to -1, as
    // none is drawn yet.
    run_ = TournamentRunState{};
    run_.cupId = cupData.cupId;
    run_.cashBet = cupData.cashBet;
    SaveRun();
}

bool TournamentManager::EnterCup(TournamentCupData& cupData, WalletData& cash) {
    if (isTournamentActive_) {
        Log::Warningf("Tournament: cup '{}' not entered, the run of '{}' is still in progress", cupData.cupId,
                      CurrentCupData != nullptr ? CurrentCupData->cupId : std::string());
        return false;
    }
    // A wallet holding exactly the bet is enough: 500 covers a bet of 500 and is left at 0.
    if (cash.GetCurrentAmount() < cupData.cashBet) {
        // The menu offers only a bet the wallet covers; a stray call charges nothing.
        Log::Warningf("Tournament: cup '{}' not entered, its bet of {} is more than the wallet's {}", cupData.cupId,
                      cupData.cashBet, cash.GetCurrentAmount());
        return false;
    }
    // Opened before the charge, so the spent cash, the bet count and the new run are written
    // together.
    PrefStore::WriteGroup group(store_);
    cash.Spend(cupData.cashBet);
    InitializeTournament(cupData);
    return group.Commit();
}

// The streak rises in memory in either case, but is stored only for an active run, so no run key
// appears without one.
void TournamentManager::AddWin() {
    currentWinStreak_ += 1;
    run_.currentWinStreak = currentWinStreak_;
    if (isTournamentActive_) SaveRun();
}

void TournamentManager::AddLose() { DeactivateTournament(); }

void TournamentManager::DeactivateTournament() {
    currentWinStreak_ = 0;
    isTournamentActive_ = false;
    ClearRun();
}

// Rewrites the whole list under one key; the deque is copied into a vector because that is what
// the wrapper holds.
void TournamentManager::Save() {
    const TournamentCupStatesWrapper states{{TournamentCupStates.begin(), TournamentCupStates.end()}};
    store_.SetString(kCupStatesKey, ToJson(states));
}

TournamentBattleOutcome TournamentManager::SettleBattle(bool isWin, WalletData& cash, WalletData& gems) {
    TournamentBattleOutcome outcome;
    // Also stops a result delivered twice from paying twice: the winning call has already made the
    // run inactive.
    if (!isTournamentActive_ || CurrentCupData == nullptr) {
        Log::Warning("Tournament: a battle result arrived with no run in progress; ignored");
        return outcome;
    }
    PrefStore::WriteGroup group(store_);
    outcome.settled = true;
    if (!isWin) {
        AddLose();
        outcome.runEnded = true;
        return outcome;
    }
    AddWin();
    outcome.winStreak = currentWinStreak_;
    // With three stages, wins at streaks 0 and 1 only move the run on; the win at 2 makes it 3 and
    // pays.
    if (currentWinStreak_ >= kStageCount) PayChampion(&cash, &gems, outcome);
    return outcome;
}

// Needs CurrentCupData to be set. The streak is copied into the outcome before
// DeactivateTournament resets it to 0, so the caller still sees 3. A null wallet is skipped.
void TournamentManager::PayChampion(WalletData* cash, WalletData* gems, TournamentBattleOutcome& outcome) {
    TournamentCupData& cup = *CurrentCupData;
    outcome.champion = true;
    outcome.runEnded = true;
    outcome.winStreak = currentWinStreak_;
    outcome.cashReward = cup.currentCashReward;
    outcome.diamondReward = cup.currentDiamondReward;
    if (cash != nullptr) cash->Add(cup.currentCashReward);
    if (gems != nullptr) gems->Add(cup.currentDiamondReward);
    cup.AddWin();
    DeactivateTournament();
}

void TournamentManager::SetStageOpponent(const std::string& carId, int stage, int performanceRating) {
    if (!isTournamentActive_) return;
    // Ties the opponent to the stage it was drawn for. After a TOP 8 win the streak is 1 while
    // this still holds 0, which marks the stored opponent as the earlier stage's.
    run_.opponentForStreak = currentWinStreak_;
    run_.opponentCarId = carId;
    run_.opponentStage = stage;
    run_.opponentPR = performanceRating;
    SaveRun();
}

void TournamentManager::SaveRun() { store_.SetString(kRunKey, ToJson(run_)); }

// Removes only the stored run; run_ keeps its last values in memory, so isTournamentActive_
// decides whether they count.
void TournamentManager::ClearRun() {
    if (store_.HasKey(kRunKey)) store_.DeleteKey(kRunKey);
}

}  // namespace sr
