#include "progression/RewardsConfigHolder.h"

#include "config/RewardsConfig.h"

namespace sr {

void RewardsConfigHolder::InitializeFromConfig(const RewardsConfig& config) {
    constexpr float kPerMille = 1000.0f;
    HighwayBattleCashMult = static_cast<float>(config.HbC) / kPerMille;
    HighwayBattleResultXpMult = static_cast<float>(config.HbXp) / kPerMille;
    HighwayBattleScoreXpMult = static_cast<float>(config.HbSc) / kPerMille;
    DistanceDrivenScoreMult = static_cast<float>(config.Dst) / kPerMille;
    CloseCallScoreMult = static_cast<float>(config.CCl) / kPerMille;
    FreeDriveScoreXpMult = static_cast<float>(config.FdXp) / kPerMille;
}

}  // namespace sr
