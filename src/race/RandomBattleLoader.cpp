/*
 * Starts a highway battle in two steps: LoadBattle reports the click and opens the track
 * selection, whose callback OnTrackSelected draws the rivals, names the track to the race loader
 * and then runs the interstitial step.
 */
#include "race/RandomBattleLoader.h"

#include "matchmaking/MeetupManager.h"
#include "platform/core/Log.h"
#include "race/RaceLoader.h"
#include "tournament/TournamentManager.h"

namespace sr {

void RandomBattleLoader::LoadBattle() {
    if (hooks.setInterstitialContext) hooks.setInterstitialContext(true, true);
    if (hooks.recordUserFlow) hooks.recordUserFlow(kClickFlow);
    if (hooks.openTrackSelection) {
        hooks.openTrackSelection(RaceMode::HighwayBattle,
                                 [this](const std::string& track) { OnTrackSelected(track); });
    }
}

void RandomBattleLoader::OnTrackSelected(const std::string& trackName) {
    // Before the rivals are drawn: they are the meetup's, not the cup stage's.
    if (tournamentManager != nullptr) tournamentManager->SetNextRaceInCup(false);
    if (meetupManager != nullptr) meetupManager->UpdateOpponentsList();
    if (raceLoader == nullptr) {
        Log::Errorf("RandomBattleLoader on '{}': no race loader, '{}' is not loaded", gameObject().name(),
                    trackName);
        return;
    }
    // Set before the interstitial hook runs, so the loader already holds the chosen track whenever
    // that step ends.
    raceLoader->SceneName = trackName;
    if (hooks.showInterstitial) hooks.showInterstitial();
}

}  // namespace sr
