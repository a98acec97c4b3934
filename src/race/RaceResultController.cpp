/*
 * Ends a battle, pays for it and leads out of the result screen. EndRace takes the first result,
 * snaps the displays to the old balances, lets StoreOutcome pay inside one write group, then has
 * ShowOutcome roll the displays and fade in the buttons. The reward fields StoreOutcome fills are
 * read again by the labels, the report and the doubling. The garage and next-race buttons go
 * through Leave, which closes the shutter and runs the interstitial step; its continuation starts
 * LoadAfterDelay, which runs an action or loads a scene.
 */
#include "race/RaceResultController.h"

#include <algorithm>

#include "car/PlayerCarList.h"
#include "matchmaking/MatchMaker.h"
#include "matchmaking/MeetupManager.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "tournament/TournamentWinStreakDisplayController.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayerCreditsDisplayController.h"
#include "progression/PlayerDiamondsData.h"
#include "progression/PlayerDiamondsDisplayController.h"
#include "progression/RacerLevelBalance.h"
#include "progression/RewardsConfigHolder.h"
#include "progression/WinStreakData.h"
#include "progression/WinStreakDisplayController.h"
#include "race/GamePauseController.h"
#include "race/ShutterController.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "tuning/CarTuningExperinceManager.h"

namespace sr {

namespace {
constexpr const char* kFadeRoutine = "fadeButtons";
constexpr const char* kLeaveRoutine = "leave";
constexpr const char* kDoubleRewardClicked = "UserFlow:DoubleRewardBattleClicked";
constexpr const char* kDoubleRewardGranted = "UserFlow:DoubleRewardBattleGranted";
// The same string as RandomBattleLoader's kClickFlow, so a next race and a battle started from the
// garage go by one name; change both together.
constexpr const char* kHighwayBattleClick = "UserFlow:HighwayBattle";
constexpr float kSnapTime = 0.2f;        ///< s: a display snaps to its value before the payment
constexpr float kExperienceRoll = 2.0f;  ///< s
constexpr float kCashRoll = 3.0f;        ///< s
constexpr float kStreakAnimation = 2.0f; ///< s

void SetActive(GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

void SetText(Text* text, const std::string& value) {
    if (text != nullptr) text->text = value;
}
}  // namespace

const char* RaceResultController::OutcomeText(bool isWin, bool byCrash) {
    if (isWin) return WinText;
    return byCrash ? CrashText : LoseText;
}

namespace {
/// "+" amount suffix; built step by step (GCC 12 warns falsely on "+" + std::to_string at -O3).
std::string RewardLine(int amount, const char* suffix) {
    std::string line("+");
    line += std::to_string(amount);
    line += suffix;
    return line;
}
}  // namespace

std::string RaceResultController::ExperienceLine(int experience) {
    // Integer division drops the experience below a full point, so this line can read "+0 RP"
    // although experience was paid.
    return RewardLine(experience / CarTuningExperinceManager::XpPerTuningPoint, " RP");
}

std::string RaceResultController::CashLine(int cash) { return RewardLine(cash, " CR"); }

std::string RaceResultController::GemsLine(int gems) { return RewardLine(gems, gems == 1 ? " GEM" : " GEMS"); }

void RaceResultController::EndRace(bool isWin, bool byCrash, int playerScore) {
    ++endRaceCalls;
    if (result) {
        Log::Warningf("RaceResultController EndRace: the battle already ended; result ignored");
        return;
    }
    result = Result{isWin, byCrash, playerScore};
    Log::Infof("Race ended: {} (score {})", isWin ? "win" : (byCrash ? "crash" : "lose"), playerScore);

    if (gamePauseController != nullptr) gamePauseController->EndRace();
    doubleRewardUsed = false;
    // Hidden and closed to input until FadeButtonsIn finishes, so a press meant for the race
    // cannot land on a result button.
    if (buttonsHolder != nullptr) {
        buttonsHolder->interactable = false;
        buttonsHolder->alpha = 0.0f;
    }
    SetActive(raceUI, false);
    SetActive(raceResultUI, true);
    SetText(resultText, OutcomeText(isWin, byCrash));

    ComputeRatings();
    if (!rewards.complete()) return;  // a balancing run: nothing to pay
    // Displays show the balances from before the payment, then roll to the new ones.
    if (carTuningExperienceDisplayController != nullptr) carTuningExperienceDisplayController->UpdateDisplay(true, kSnapTime);
    if (creditsDisplayController != nullptr) creditsDisplayController->UpdateCredits(true, kSnapTime);
    if (diamondsDisplayController != nullptr) diamondsDisplayController->UpdateAmount(true, kSnapTime);
    // A cup battle shows the cup's stages where an ordinary one shows the win streak.
    if (winStreakDisplayController != nullptr) winStreakDisplayController->gameObject().SetActive(!isTournament);
    if (tournamentWinStreakDisplayController != nullptr) {
        tournamentWinStreakDisplayController->gameObject().SetActive(isTournament);
        if (isTournament) tournamentWinStreakDisplayController->UpdateWinStreaks(true, kSnapTime);
    }
    if (winStreakDisplayController != nullptr && !isTournament)
        winStreakDisplayController->UpdateWinStreaks(true, kSnapTime);
    // Pays first and shows second: ShowOutcome reads the reward fields and the tournament outcome
    // set here, and the displays above have to snap before the balances change.
    StoreOutcome(isWin, byCrash);
    ShowOutcome(isWin);
}

void RaceResultController::ComputeRatings() {
    // A cup battle without a match maker falls back to the meetup ratings. With neither manager
    // both ratings keep their values, 0 in a fresh controller.
    if (isTournament && matchMaker != nullptr) {
        playerPR = matchMaker->GetPlayersPR();
        opponentPR = matchMaker->GetOpponentsPR();
    } else if (meetupManager != nullptr) {
        playerPR = meetupManager->GetPlayersPR();
        opponentPR = meetupManager->GetOpponentsPR();
    }
    if (opponentOverride != nullptr) opponentPR = opponentOverride->PerformanceRating;
}

// Needs result set and rewards.complete() true, as EndRace makes sure. Everything between the
// write group's start and its Commit is one outcome, so a new payment belongs inside that span.
void RaceResultController::StoreOutcome(bool isWin, bool byCrash) {
    const RacerLevelBalance& balance = *rewards.racerLevelBalance;
    // Only whole steps pay: a score of 119 gives 119 / 40 = 2 steps, and one of 39 gives none.
    const int scoreSteps = result->playerScore / ScorePointsPerXpStep;
    rewardXp = balance.CalculateXPReward(isWin, playerPR, opponentPR) +
               static_cast<int>(rewards.rewardsConfigHolder->HighwayBattleScoreXpMult * static_cast<float>(scoreSteps));
    rewardCash = 0;
    rewardGems = 0;

    PrefStore::WriteGroup outcome(*rewards.store);
    researchPointsGained = rewards.carTuningExperienceManager->AddExperienceToCurrentCar(rewardXp);
    if (winrateDifficultyManager != nullptr) {
        // Above 1 means the opponent is rated higher: 440 against 400 gives 1.1. A player rating
        // of 0 gives 0 instead of a division by zero.
        const float ratio = playerPR != 0 ? static_cast<float>(opponentPR) / static_cast<float>(playerPR) : 0.0f;
        winrateDifficultyManager->AddRaceResult(isWin, byCrash, ratio);
    }
    if (playerCarList != nullptr) playerCarList->AddRaceResult(isWin);

    if (isTournament) {
        // The run moves on a stage or ends; the champion's cash and gems are paid by the cup.
        if (tournamentManager != nullptr) {
            tournamentOutcome = tournamentManager->SettleBattle(isWin, *rewards.creditsData, *rewards.diamondsData);
            // SettleBattle has been handed the balances, so these copies serve the labels and the
            // report; adding them here as well would pay the champion twice.
            rewardCash = tournamentOutcome->cashReward;
            rewardGems = tournamentOutcome->diamondReward;
        } else {
            Log::Error("RaceResultController: a tournament battle without its tournament");
        }
    } else {
        WinStreakData& streak = *rewards.winStreakData;
        streak.GetCurrentWinStreak();
        if (isWin) {
            streak.AddWin();
        } else {
            streak.currentWinStreak = 0;
            streak.Save();
        }
        if (isWin) rewardCash = balance.CalculateCashReward(playerPR, opponentPR);
        // Read after the streak has taken in this battle and before ResetReward clears the way for
        // the next. A loss gets here too; only the cash depends on winning.
        rewardGems = streak.GetCurrentReward();
        streak.ResetReward();
        // ComputeRatings has already read the ratings, so swapping the rival now cannot change
        // this battle's rewards.
        if (meetupManager != nullptr && opponentOverride == nullptr) meetupManager->ReplaceCurrentOpponent();
        if (rewardCash > 0) rewards.creditsData->Add(rewardCash);
        if (rewardGems != 0) rewards.diamondsData->Add(rewardGems);
    }
    outcomeStored = outcome.Commit();
    if (rewards.reportReward) rewards.reportReward(isTournament, rewardCash, rewardXp, rewardGems);
    Log::Infof("Race rewards: {} experience ({} research points), {} cash, {} gems{}", rewardXp,
               researchPointsGained, rewardCash, rewardGems, outcomeStored ? "" : " (NOT stored)");
}

void RaceResultController::ShowOutcome(bool isWin) {
    SetText(rewardXpText, ExperienceLine(rewardXp));
    SetText(rewardCreditsText, CashLine(rewardCash));
    SetText(rewardDiamondsText, GemsLine(rewardGems));
    ShowLevelUp();
    if (carTuningExperienceDisplayController != nullptr)
        carTuningExperienceDisplayController->UpdateDisplay(false, kExperienceRoll);
    if (creditsDisplayController != nullptr) creditsDisplayController->UpdateCredits(false, kCashRoll);
    // Gems jump to their new total rather than count up.
    if (diamondsDisplayController != nullptr) diamondsDisplayController->UpdateAmount(true, kSnapTime);
    if (isTournament) {
        // Without a settled outcome the next race is not offered, so a cup battle that lacks its
        // manager leaves only the garage.
        const bool runGoesOn = tournamentOutcome && tournamentOutcome->settled && !tournamentOutcome->runEnded;
        // The outcome's streak: the champion's three bars, or none after a loss.
        if (tournamentWinStreakDisplayController != nullptr && tournamentOutcome && tournamentOutcome->settled)
            tournamentWinStreakDisplayController->ShowWinStreak(tournamentOutcome->winStreak, false, kStreakAnimation);
        // The garage stays offered while the cup goes on: the run is stored and waits there.
        ShowButtons(runGoesOn, true, false);
    } else {
        if (winStreakDisplayController != nullptr) winStreakDisplayController->UpdateWinStreaks(false, kStreakAnimation);
        // Both callbacks are tested before rewardedVideoReady is called, as calling an empty
        // std::function throws. Without a ready video the doubling button stays off.
        const bool videoReady = rewardedVideoReady && showRewardedVideo && rewardedVideoReady();
        ShowButtons(true, true, isWin && videoReady);
    }
}

void RaceResultController::ShowLevelUp() {
    if (levelUpText == nullptr) return;
    if (researchPointsGained <= 0) {
        levelUpText->text.clear();
        return;
    }
    std::string line = std::to_string(researchPointsGained);
    line += researchPointsGained == 1 ? " NEW RESEARCH POINT!" : " NEW RESEARCH POINTS!";
    levelUpText->text = line;
}

void RaceResultController::ShowButtons(bool nextRace, bool garage, bool doubleReward) {
    SetActive(NextRaceButton, nextRace);
    SetActive(ToGarageButton, garage);
    SetActive(DoubleRewardButton, doubleReward);
    StopRoutine(kFadeRoutine);
    StartRoutine(FadeButtonsIn(), kFadeRoutine);
}

Routine RaceResultController::FadeButtonsIn() {
    const float start = buttonsHolder != nullptr ? buttonsHolder->alpha : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < ButtonsFadeTime) {
        co_await NextFrame();
        elapsed += engine().time().unscaledDeltaTime();
        // Eases out, quick at first and slow at the end: halfway through, remaining is 0.5 and 1 -
        // 0.125 = 0.875 of the way is covered. The min keeps a long frame from overshooting.
        const float remaining = 1.0f - std::min(elapsed / ButtonsFadeTime, 1.0f);
        if (buttonsHolder != nullptr) buttonsHolder->alpha = start + (0.5f - start) * (1.0f - remaining * remaining * remaining);
    }
    if (buttonsHolder != nullptr) {
        buttonsHolder->alpha = 1.0f;
        buttonsHolder->interactable = true;
    }
}

// doubleRewardUsed is set by the grant and not by the click, so a video that brings no grant
// leaves the button working.
void RaceResultController::DoubleReward() {
    if (!result || doubleRewardUsed || !showRewardedVideo) return;
    Record(kDoubleRewardClicked);
    showRewardedVideo([this] { OnDoubleRewardGranted(); });
}

void RaceResultController::OnDoubleRewardGranted() {
    // Tested again because the grant can arrive well after the click. The flag goes up before the
    // payment, so a second grant pays nothing.
    if (!result || doubleRewardUsed || !rewards.complete()) return;
    doubleRewardUsed = true;
    SetActive(DoubleRewardButton, false);
    {
        PrefStore::WriteGroup doubling(*rewards.store);
        if (rewardXp > 0) researchPointsGained += rewards.carTuningExperienceManager->AddExperienceToCurrentCar(rewardXp);
        if (rewardCash > 0) rewards.creditsData->Add(rewardCash);
        if (rewardGems > 0) rewards.diamondsData->Add(rewardGems);
        // The experience below a full point lives in the car's record: store it with the rest.
        if (playerCarList != nullptr && rewardXp > 0) {
            if (CarData* car = playerCarList->carDatabase().Find(playerCarList->CurrentCarID()))
                playerCarList->PushNewCarState(*car);
        }
        Record(kDoubleRewardGranted);
    }
    if (rewards.reportReward) rewards.reportReward(isTournament, rewardCash, rewardXp, rewardGems);
    // The fields keep the single amounts and only the labels double: 3400 cash reads "+6800 CR".
    // Experience doubles before the division into points, so two remainders can make up one more
    // point.
    if (rewardXp > 0) SetText(rewardXpText, ExperienceLine(2 * rewardXp));
    if (rewardCash > 0) SetText(rewardCreditsText, CashLine(2 * rewardCash));
    if (rewardGems > 0) SetText(rewardDiamondsText, GemsLine(2 * rewardGems));
    ShowLevelUp();
    if (carTuningExperienceDisplayController != nullptr)
        carTuningExperienceDisplayController->UpdateDisplay(false, kExperienceRoll);
    if (creditsDisplayController != nullptr) creditsDisplayController->UpdateCredits(false, kCashRoll);
    if (diamondsDisplayController != nullptr) diamondsDisplayController->UpdateAmount(true, kSnapTime);
}

void RaceResultController::LoadGarageInter() {
    if (leaving) return;
    // An ordinary battle goes through the interstitial step unless the reward was already doubled
    // for a watched video; a cup battle skips it.
    Leave(GarageSceneName, !isTournament && !doubleRewardUsed);
}

// Does not test leaving, because Leave has set it before this continuation runs. Stopping the
// routine first keeps a single load pending.
void RaceResultController::LoadGarage() {
    StopRoutine(kLeaveRoutine);
    StartRoutine(LoadAfterDelay(GarageSceneName), kLeaveRoutine);
}

void RaceResultController::NextRaceInter() {
    if (leaving) return;
    if (!isTournament) {
        Record(kHighwayBattleClick);
        if (advanceCounter) advanceCounter(_counterId);
    }
    Leave(PreRaceSceneName, !isTournament && !doubleRewardUsed);
}

void RaceResultController::NextRace() {
    if (anyRaceStarted) anyRaceStarted();
    StopRoutine(kLeaveRoutine);
    StartRoutine(LoadAfterDelay(PreRaceSceneName), kLeaveRoutine);
}

void RaceResultController::RestartMatch() {
    if (leaving) return;
    leaving = true;
    if (shutterController != nullptr) shutterController->ShutterClose(LeaveDelay);
    if (anyRaceStarted) anyRaceStarted();
    StartRoutine(LoadAfterDelay(engine().scenes().activeScene().name()), kLeaveRoutine);
}

void RaceResultController::Leave(const std::string& sceneName, bool throughInterstitial) {
    leaving = true;
    if (shutterController != nullptr) shutterController->ShutterClose(LeaveDelay);
    const bool toGarage = sceneName == GarageSceneName;
    // Takes toGarage by value because the interstitial may call back after sceneName, a reference,
    // has gone. A name other than the garage's leads to NextRace, which loads PreRaceSceneName.
    auto next = [this, toGarage] { toGarage ? LoadGarage() : NextRace(); };
    if (throughInterstitial && showInterstitial) {
        showInterstitial(next);
    } else {
        next();
    }
}

// The name is passed by value: the coroutine suspends at the wait, and a reference to the caller's
// string could dangle by then. The wait runs on real time, so a time scale of 0 cannot hold it up.
Routine RaceResultController::LoadAfterDelay(std::string sceneName) {
    co_await WaitRealSeconds(LeaveDelay);
    // The next scene must not inherit a frozen or slowed clock.
    engine().time().SetTimeScale(1.0f);
    const std::function<void()>& action = sceneName == GarageSceneName ? garageAction : nextRaceAction;
    // A restart names the active scene, and this test makes it reload that scene instead of
    // running nextRaceAction.
    if (action && sceneName != engine().scenes().activeScene().name()) {
        action();
        co_return;
    }
    if (sceneName.empty()) {
        Log::Error("RaceResultController: no scene to load next; going to the garage");
        sceneName = GarageSceneName;
    }
    engine().scenes().LoadScene(sceneName);
}

void RaceResultController::Record(const std::string& flowEvent) {
    if (recordUserFlow) recordUserFlow(flowEvent);
}

}  // namespace sr
