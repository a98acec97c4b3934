/*
 * Converts the integer percentages of the matchmaking record into the fractions used for rating
 * windows. One helper serves both single values and minimum/maximum pairs stored side by side.
 */
#include "matchmaking/MeetupConfigManager.h"

#include <cstddef>
#include <vector>

#include "config/MatchmakingConfig.h"
#include "platform/core/Log.h"

namespace sr {

namespace {
constexpr float kPercent = 100.0f;

/// Copies entry i of `values` (or the pair at 2i, 2i + 1 when `pairs`) into
/// `minimums[i]` (and `maximums[i]`) for every entry the record holds.
template <std::size_t N>
void CopyEntries(const std::vector<int>& values, const char* name, std::array<float, N>& minimums,
                 std::array<float, N>* maximums) {
    const std::size_t stride = maximums != nullptr ? 2 : 1;
    for (std::size_t i = 0; i < N; ++i) {
        // Tests the last index the entry needs, so half a pair is never read: with five values in
        // pairs, entry 2 needs index 5 and keeps its old bounds.
        if (stride * i + stride - 1 >= values.size()) {
            Log::Errorf("MeetupConfigManager: {} has {} values, too few for entry {}; it keeps its value",
                        name, values.size(), i);
            return;
        }
        minimums[i] = static_cast<float>(values[stride * i]) / kPercent;
        if (maximums != nullptr) (*maximums)[i] = static_cast<float>(values[stride * i + 1]) / kPercent;
    }
}
}  // namespace

void MeetupConfigManager::InitializeFromConfig(const MatchmakingConfig& config) {
    TournamentMultsPrRange = static_cast<float>(config.TrnMltRng) / kPercent;
    // The size is spelled out because it cannot be deduced from a null maximums argument.
    CopyEntries<2>(config.DfcltMlt, "DfcltMlt", DifficultyMults, nullptr);
    CopyEntries<kRivalCount>(config.MtpMlt, "MtpMlt", MeetupMultsMin, &MeetupMultsMax);
    CopyEntries<kTournamentRaceCount>(config.TrnMlt, "TrnMlt", TournamentMultsMin, &TournamentMultsMax);
}

}  // namespace sr
