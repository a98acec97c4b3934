/*
 * Keeps the win streak in memory and in the preference store; AddWin builds on the value in
 * memory, so a stored streak continues only once GetCurrentWinStreak has loaded it.
 */
#include "progression/WinStreakData.h"

#include "platform/store/PrefStore.h"

namespace sr {

int WinStreakData::GetCurrentWinStreak() {
    currentWinStreak = store_.GetInt(StoreKey, 0);
    return currentWinStreak;
}

void WinStreakData::AddWin() {
    currentWinStreak += 1;
    if (currentWinStreak > 0) {
        // Wins 5 and 10 add 5 gems, wins 3 and 8 add 3.
        if (currentWinStreak % RunLength == 0) {
            currentReward += FifthWinGems;
        } else if (currentWinStreak % RunLength == 3) {
            currentReward += ThirdWinGems;
        }
    }
    Save();
}

void WinStreakData::AddLose() {
    currentWinStreak = 0;
    Save();
}

void WinStreakData::Save() { store_.SetInt(StoreKey, currentWinStreak); }

}  // namespace sr
