#pragma once

namespace sr {

class PrefStore;

/// Consecutive highway-battle wins outside tournaments, stored under
/// "currentWinStreak". Within every run of five wins the third adds 3 gems and
/// the fifth 5 gems to a pending reward, which lives in memory only: the
/// results pay it right after the race that earned it.
///
/// A long-lived data asset.
class WinStreakData {
public:
    static constexpr const char* StoreKey = "currentWinStreak";
    static constexpr int RunLength = 5;      ///< wins in one run of the streak
    static constexpr int ThirdWinGems = 3;   ///< added at the third win of a run
    static constexpr int FifthWinGems = 5;   ///< added at the fifth win of a run

    explicit WinStreakData(PrefStore& store) : store_(store) {}

    /// Reads the stored streak (0 when missing) into `currentWinStreak`; every call reads the store.
    int GetCurrentWinStreak();
    /// One more win: the streak grows, the run's gems join the pending reward, the streak is stored.
    void AddWin();
    /// A loss: the streak becomes 0 and is stored.
    void AddLose();
    /// Stores `currentWinStreak`.
    void Save();

    int GetCurrentReward() const { return currentReward; }
    void ResetReward() { currentReward = 0; }

    int currentWinStreak = 0;
    int currentReward = 0;  ///< gems waiting to be paid

private:
    PrefStore& store_;
};

}  // namespace sr
