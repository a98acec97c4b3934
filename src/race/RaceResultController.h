#pragma once

#include <optional>

#include "platform/core/Component.h"

namespace sr {

/// Receives the outcome of a battle. For now it records the result (the
/// results screen, rewards and progress come with the results screen).
class RaceResultController : public Component {
public:
    struct Result {
        bool isWin = false;
        bool byCrash = false;
        int playerScore = 0;
    };

    /// Called once per battle by the match controller.
    void EndRace(bool isWin, bool byCrash, int playerScore);

    std::optional<Result> result;  ///< the battle's outcome, once it has ended
    int endRaceCalls = 0;          ///< EndRace calls received; 1 after a proper battle
};

}  // namespace sr
