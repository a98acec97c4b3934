#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Notification.h"
#include "tournament/TournamentCupData.h"
#include "tournament/TournamentCupState.h"
#include "tournament/TournamentRunState.h"

namespace sr {

class PrefStore;
class WalletData;

/// What one tournament battle's result did to the run.
struct TournamentBattleOutcome {
    bool settled = false;       ///< false when no run was in progress (nothing changed)
    bool champion = false;      ///< the FINAL was won
    bool runEnded = false;      ///< the run is over (a loss, or the championship)
    int winStreak = 0;          ///< wins in the run after this battle (3 for the champion)
    int cashReward = 0;         ///< paid to the champion, else 0
    int diamondReward = 0;
};

/// The cups, their stored counters and the run in progress: a bet placed on a
/// cup, then its TOP 8, TOP 4 and FINAL battles one after another; three wins
/// make the player champion and pay the cup's rewards, any loss ends the run.
///
/// The run is stored as it changes (under `kRunKey`), so quitting or a kill
/// never loses a paid bet: the next boot resumes the run at the stage it had
/// reached. Every change that touches several keys (the bet and the wallet, a
/// championship and its rewards) is one write group, so a bet is never charged
/// twice and a cup never paid twice.
///
/// A long-lived data asset.
class TournamentManager {
public:
    static constexpr const char* kCupStatesKey = "allUserTournamentCupStates";
    static constexpr const char* kRunKey = "currentTournamentRun";
    static constexpr int kStageCount = 3;
    /// The stage names by wins in the run.
    static constexpr std::array<std::string_view, kStageCount> kStageNames = {"TOP 8", "TOP 4", "FINAL"};

    explicit TournamentManager(PrefStore& store);
    TournamentManager(const TournamentManager&) = delete;
    TournamentManager& operator=(const TournamentManager&) = delete;

    /// The authored cups, in menu order (before the boot links their states).
    void SetCups(std::vector<TournamentCupData> cups);
    /// Wallets used to settle, at boot, a stored run that cannot be resumed.
    void SetWallets(WalletData* cash, WalletData* gems) {
        cashWallet_ = cash;
        gemsWallet_ = gems;
    }

    /// Boot step: reads the stored counters, links one to every cup (a fresh
    /// one for a cup without), then resumes or settles a stored run: a run in
    /// TOP 8..FINAL resumes there; a run whose FINAL was won is paid and closed;
    /// a run of a cup no longer offered gets its bet back and is closed.
    void InitializeCupStates();

    /// Starts a run of `cupData` at TOP 8, counting one more bet (stored).
    /// The wallet is the caller's (see `EnterCup`).
    void InitializeTournament(TournamentCupData& cupData);
    /// Takes the cup's bet from `cash` and starts its run, as one write group.
    /// Refused (false, nothing charged) while a run is already in progress.
    bool EnterCup(TournamentCupData& cupData, WalletData& cash);

    /// One more win in the run (stored).
    void AddWin();
    /// The run is lost: streak 0, no run (stored).
    void AddLose();
    /// Ends the run without a result: streak 0, no run (stored).
    void DeactivateTournament();
    /// Stores the cups' counters under `kCupStatesKey`.
    void Save();

    /// Applies a tournament battle's result as one write group: a win moves the
    /// run on a stage, the third pays the champion's cash and gems into the
    /// wallets, counts the cup's win and ends the run; a loss ends the run.
    TournamentBattleOutcome SettleBattle(bool isWin, WalletData& cash, WalletData& gems);

    /// Records the opponent drawn for the current stage (stored with the run).
    void SetStageOpponent(const std::string& carId, int stage, int performanceRating);

    bool isTournamentActive() const { return isTournamentActive_; }
    /// Whether the next race is the run's next stage (the cups menu's enter and continue) or a
    /// race of another mode that the player picked while a run waits (the garage's BATTLE). Held
    /// in memory only: a run resumed after a restart is raced as a cup stage until told otherwise.
    void SetNextRaceInCup(bool inCup) { nextRaceInCup_ = inCup; }
    /// A run is in progress and the next race is its stage: the pre-race and the battle are the cup's.
    bool isTournamentRace() const { return isTournamentActive_ && nextRaceInCup_; }
    int currentWinStreak() const { return currentWinStreak_; }
    /// The stored form of the run in progress (meaningful while a run is active).
    const TournamentRunState& currentRun() const { return run_; }
    /// "TOP 8", "TOP 4" or "FINAL" for a streak of 0, 1 or anything else.
    static std::string_view StageName(int winStreak);

    TournamentCupData* FindCup(std::string_view cupId);

    std::vector<TournamentCupData> TournamentCupsData;
    std::deque<TournamentCupState> TournamentCupStates;  ///< a deque: cups point into it
    TournamentCupData* CurrentCupData = nullptr;         ///< the run's cup (kept after the run ends)

    /// A bet was placed: the cash bet and the cup (for analytics).
    Notification<int, const std::string&> TournamentBetPlaced;
    /// A cup was won: its wins count, its bets count and the cup (for analytics).
    Notification<int, int, const std::string&> TournamentWin;

private:
    void SaveRun();
    void ClearRun();
    void ResumeOrSettleStoredRun();
    /// Pays the champion of the current cup and closes the run.
    void PayChampion(WalletData* cash, WalletData* gems, TournamentBattleOutcome& outcome);

    PrefStore& store_;
    WalletData* cashWallet_ = nullptr;
    WalletData* gemsWallet_ = nullptr;
    bool isTournamentActive_ = false;
    bool nextRaceInCup_ = true;
    int currentWinStreak_ = 0;
    TournamentRunState run_;
};

}  // namespace sr
