#pragma once

#include <string>

namespace sr {

/// One row of the racer level table: a performance class and what beating it pays.
struct RacerLevel {
    int LevelIndex = 0;        ///< position in the table, from 0
    std::string LevelName;     ///< class letter
    int PerformanceIndex = 0;  ///< 150 + 100 · LevelIndex
    int CashRewardForWin = 0;  ///< cash for beating an opponent of this class, before scaling
};

}  // namespace sr
