#pragma once

#include <string>

#include "platform/store/JsonRecord.h"

namespace sr {

/// The cup run in progress as it is stored, so a run survives quitting and a
/// kill: the cup, the stage reached, the bet paid to enter and the opponent
/// drawn for a stage (kept so a restart races the same car again, and so the
/// next stage's opponent is never drawn below it).
struct TournamentRunState {
    std::string cupId;
    int currentWinStreak = 0;   ///< 0 in TOP 8, 1 in TOP 4, 2 in the FINAL
    int cashBet = 0;            ///< cash paid to enter
    int opponentForStreak = -1; ///< the stage the stored opponent was drawn for; -1: none drawn yet
    std::string opponentCarId;
    int opponentStage = 0;      ///< uniform upgrade stage 0..3 of the opponent
    int opponentPR = 0;
};

SR_JSON_RECORD(TournamentRunState, cupId, currentWinStreak, cashBet, opponentForStreak, opponentCarId,
               opponentStage, opponentPR)

}  // namespace sr
