#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "race/RaceRewardAssets.h"
#include "tournament/TournamentManager.h"

namespace sr {

class CanvasGroup;
class CarSetupState;
class CarTuningExperienceDisplayController;
class GamePauseController;
class MatchMaker;
class MeetupManager;
class PlayerCarList;
class PlayerCreditsDisplayController;
class PlayerDiamondsDisplayController;
class ShutterController;
class Text;
class TournamentWinStreakDisplayController;
class WinStreakDisplayController;
class WinrateDifficultyManager;

/// The end of a highway battle: freezes the race, shows the outcome, pays the
/// experience, cash and gems, advances the win streak or the tournament,
/// records the result in the win-rate state and on the car, replaces the rival
/// just raced, and offers the ways out (garage, next race, doubled reward).
///
/// The whole outcome is stored as one write group: after a kill at any moment
/// the save holds all of it or none of it, and what the screen shows is what
/// was stored. Without reward assets (headless balancing runs) the outcome is
/// only recorded here.
class RaceResultController : public Component {
public:
    static constexpr const char* WinText = "You win!";
    static constexpr const char* CrashText = "You crashed";
    static constexpr const char* LoseText = "You lose";
    static constexpr const char* GarageSceneName = "Garage_scene";
    static constexpr int ScorePointsPerXpStep = 40;  ///< the score pays experience per whole 40 points
    static constexpr float ButtonsFadeTime = 1.0f;   ///< s of real time
    static constexpr float LeaveDelay = 0.1f;        ///< s of real time between the shutter and the load

    struct Result {
        bool isWin = false;
        bool byCrash = false;
        int playerScore = 0;
    };

    /// Called once per battle by the match controller; playerScore is the driving-events score.
    void EndRace(bool isWin, bool byCrash, int playerScore);

    /// Result buttons.
    void LoadGarageInter();
    void NextRaceInter();
    void DoubleReward();
    void RestartMatch();
    /// Continuations.
    void LoadGarage();
    void NextRace();
    void OnDoubleRewardGranted();

    /// The outcome line for a result.
    static const char* OutcomeText(bool isWin, bool byCrash);
    /// "+7 RP" for 790 experience.
    static std::string ExperienceLine(int experience);
    /// "+3400 CR".
    static std::string CashLine(int cash);
    /// "+1 GEM", "+2 GEMS".
    static std::string GemsLine(int gems);

    // --- set by the scene ---
    RaceRewardAssets rewards;  ///< empty: record only, pay nothing
    PlayerCarList* playerCarList = nullptr;
    WinrateDifficultyManager* winrateDifficultyManager = nullptr;
    MatchMaker* matchMaker = nullptr;
    MeetupManager* meetupManager = nullptr;
    /// The opponent raced when it was not the current rival (headless battles): its
    /// rating counts, and the rival list is left as it was.
    const CarSetupState* opponentOverride = nullptr;
    bool isTournament = false;                       ///< the battle is a tournament battle
    TournamentManager* tournamentManager = nullptr;  ///< the run a tournament battle belongs to
    std::string PreRaceSceneName;  ///< loaded by the next-race action
    GamePauseController* gamePauseController = nullptr;
    ShutterController* shutterController = nullptr;
    GameObject* raceUI = nullptr;
    GameObject* raceResultUI = nullptr;
    CanvasGroup* buttonsHolder = nullptr;
    Text* resultText = nullptr;
    Text* rewardXpText = nullptr;
    Text* rewardCreditsText = nullptr;
    Text* rewardDiamondsText = nullptr;
    Text* levelUpText = nullptr;  ///< research points the experience turned into; empty when none
    GameObject* ToGarageButton = nullptr;
    GameObject* NextRaceButton = nullptr;
    GameObject* DoubleRewardButton = nullptr;
    CarTuningExperienceDisplayController* carTuningExperienceDisplayController = nullptr;
    PlayerCreditsDisplayController* creditsDisplayController = nullptr;
    PlayerDiamondsDisplayController* diamondsDisplayController = nullptr;
    WinStreakDisplayController* winStreakDisplayController = nullptr;
    /// A cup battle's stages (its bars fill with the stage won); shown instead of the win streak.
    TournamentWinStreakDisplayController* tournamentWinStreakDisplayController = nullptr;
    /// The interstitial step before leaving: runs it, then calls the continuation
    /// (also when no ad shows or it fails). Unset: leave at once.
    std::function<void(std::function<void()> afterInterstitial)> showInterstitial;
    /// A rewarded video: ready now? and show it, calling the grant only when watched to the end.
    std::function<bool()> rewardedVideoReady;
    std::function<void(std::function<void()> onGranted)> showRewardedVideo;
    /// Where the ways out lead once the shutter has closed; unset: "Garage_scene" and
    /// `PreRaceSceneName` are loaded (a quick race started from the command line sets its own).
    std::function<void()> garageAction;
    std::function<void()> nextRaceAction;
    /// Counts a user-flow event by name; unset: not counted.
    std::function<void(const std::string&)> recordUserFlow;
    /// Counts a race start (next race, restart); unset: not counted.
    std::function<void()> anyRaceStarted;
    /// Advances the rate-prompt counter by name; unset: not counted.
    std::function<void(const std::string&)> advanceCounter;
    std::string _counterId = "race_finished";

    // --- what happened ---
    std::optional<Result> result;  ///< the battle's outcome, once it has ended
    /// What a tournament battle's result did to the run (settled once, with the result).
    std::optional<TournamentBattleOutcome> tournamentOutcome;
    int endRaceCalls = 0;          ///< EndRace calls received; 1 after a proper battle
    int playerPR = 0;              ///< ratings the rewards were computed from
    int opponentPR = 0;
    int rewardXp = 0;              ///< paid this time (once; doubling pays the same again)
    int rewardCash = 0;
    int rewardGems = 0;
    int researchPointsGained = 0;  ///< research points the experience turned into
    bool doubleRewardUsed = false;
    bool outcomeStored = false;    ///< the outcome's write group committed
    bool leaving = false;

private:
    void ComputeRatings();
    void StoreOutcome(bool isWin, bool byCrash);
    void ShowOutcome(bool isWin);
    void ShowButtons(bool nextRace, bool garage, bool doubleReward);
    Routine FadeButtonsIn();
    Routine LoadAfterDelay(std::string sceneName);
    void ShowLevelUp();
    void Leave(const std::string& sceneName, bool throughInterstitial);
    void Record(const std::string& flowEvent);
};

}  // namespace sr
