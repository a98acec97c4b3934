#pragma once

#include <array>

namespace sr {

struct MatchmakingConfig;

/// Rating multipliers of the rival list and of tournament opponents.
/// A long-lived data asset; the "matchmaking" record replaces the values.
class MeetupConfigManager {
public:
    static constexpr int kRivalCount = 5;
    static constexpr int kTournamentRaceCount = 3;

    /// Opponent/player rating ratios separating LOW, MEDIUM and HIGH difficulty.
    std::array<float, 2> DifficultyMults{0.95f, 1.05f};
    /// Lower and upper rating multiplier of rival 0 to 4.
    std::array<float, kRivalCount> MeetupMultsMin{0.75f, 0.80f, 0.90f, 1.00f, 1.05f};
    std::array<float, kRivalCount> MeetupMultsMax{0.90f, 0.95f, 1.05f, 1.10f, 1.15f};
    /// Start of tournament race k's window inside the player's cup window, as a share of its span.
    std::array<float, kTournamentRaceCount> TournamentMultsMin{0.0f, 0.3f, 0.5f};
    /// Width of tournament race k's window, as a share of the cup window's span.
    std::array<float, kTournamentRaceCount> TournamentMultsMax{0.4f, 0.65f, 1.0f};
    /// Half-width of the player's cup window, as a share of the cup's rating range.
    float TournamentMultsPrRange = 0.4f;

    /// Takes the "matchmaking" record (percent values). An array shorter than
    /// this asset's own leaves the entries it lacks as they were (logged).
    void InitializeFromConfig(const MatchmakingConfig& config);
};

}  // namespace sr
