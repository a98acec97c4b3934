#include "progression/RewardsConfigHolder.h"

#include <algorithm>

#include "config/RewardsConfig.h"
#include "platform/core/Log.h"

namespace sr {

namespace {

constexpr float kPerMille = 1000.0f;

/// A multiplier from a per mille value sent by the configuration service.
/// A negative one would take rewards away and a huge one would carry rewards
/// past what an int holds, so both are held to 0..MaxPerMille and logged.
float Multiplier(const char* field, int perMille) {
    const int held = std::clamp(perMille, 0, RewardsConfigHolder::MaxPerMille);
    if (held != perMille)
        Log::Warningf("Rewards: {} of {} per mille is out of range; {} is used", field, perMille, held);
    return static_cast<float>(held) / kPerMille;
}

}  // namespace

void RewardsConfigHolder::InitializeFromConfig(const RewardsConfig& config) {
    HighwayBattleCashMult = Multiplier("HbC", config.HbC);
    HighwayBattleResultXpMult = Multiplier("HbXp", config.HbXp);
    HighwayBattleScoreXpMult = Multiplier("HbSc", config.HbSc);
    DistanceDrivenScoreMult = Multiplier("Dst", config.Dst);
    CloseCallScoreMult = Multiplier("CCl", config.CCl);
    FreeDriveScoreXpMult = Multiplier("FdXp", config.FdXp);
}

}  // namespace sr
