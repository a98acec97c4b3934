#pragma once

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "rewards", consumed by `RewardsConfigHolder`; every field per mille.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct RewardsConfig {
    static constexpr const char* RemoteKey = "rewards";

    int HbC = 1000;   ///< HighwayBattleCashMult
    int HbXp = 1000;  ///< HighwayBattleResultXpMult
    int HbSc = 650;   ///< HighwayBattleScoreXpMult
    int Dst = 3000;   ///< DistanceDrivenScoreMult
    int CCl = 1000;   ///< CloseCallScoreMult
    int FdXp = 1000;  ///< FreeDriveScoreXpMult
};

SR_JSON_RECORD(RewardsConfig, HbC, HbXp, HbSc, Dst, CCl, FdXp)

}  // namespace sr
