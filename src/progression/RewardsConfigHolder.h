#pragma once

namespace sr {

struct RewardsConfig;

/// The six reward multipliers, which the "rewards" remote record can change.
/// A long-lived data asset read by the battle and free-drive results and by
/// close-call scoring.
struct RewardsConfigHolder {
    float HighwayBattleCashMult = 1.0f;      ///< scales the cash of a won battle
    float HighwayBattleResultXpMult = 1.0f;  ///< scales the experience of a battle's outcome
    float HighwayBattleScoreXpMult = 0.65f;  ///< experience per 40 points of a battle's score
    float DistanceDrivenScoreMult = 3.0f;    ///< free-drive score per distance driven
    float CloseCallScoreMult = 1.0f;         ///< scales close-call points
    float FreeDriveScoreXpMult = 1.0f;       ///< experience from a free drive's score

    /// The largest per mille value taken (a hundredfold reward); larger ones are held to it.
    static constexpr int MaxPerMille = 100000;

    /// Each multiplier = the record's per mille value / 1000, held to 0..MaxPerMille.
    void InitializeFromConfig(const RewardsConfig& config);
};

}  // namespace sr
