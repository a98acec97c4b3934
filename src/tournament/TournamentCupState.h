#pragma once

#include <string>

#include "platform/store/JsonRecord.h"

namespace sr {

/// The stored counters of one cup: how often the player entered it and how
/// often they became its champion.
struct TournamentCupState {
    std::string cupId;
    int cupBetsCount = 0;
    int cupWinsCount = 0;
};

SR_JSON_RECORD(TournamentCupState, cupId, cupBetsCount, cupWinsCount)

}  // namespace sr
