/*
 * Turns the end of a run into a paid result and then into one way out of the scene. EndRace stores
 * the result, pays cash and experience inside one store group and fades the buttons in. From there
 * a granted video pays the same stored amounts once more, and both exits pass through Leave, which
 * lets a single departure through and loads a scene after a short delay. The game may be frozen by
 * then, so the fade and the delay count real time.
 */
#include "race/FreestyleResultController.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <optional>
#include <string>

#include "car/PlayerCarList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsDisplayController.h"
#include "progression/TrackMilestoneDisplayController.h"
#include "progression/TrackMilestoneManager.h"
#include "progression/TrackMilestoneState.h"
#include "progression/WalletData.h"
#include "race/GamePauseController.h"
#include "race/ShutterController.h"
#include "tuning/CarTuningExperienceDisplayController.h"

namespace sr {

namespace {
void SetText(Text* text, const std::string& value) {
    if (text != nullptr) text->text = value;
}
}  // namespace

// The product is formed in floating point and cut only at the end: a multiplier of 2 and a score
// of 100 give 200 / 40 = 5, where dividing the whole numbers first would give 2 * 2 = 4.
int FreestyleResultController::ExperienceForScore(float freeDriveScoreXpMult, int playerScore) {
    return static_cast<int>(freeDriveScoreXpMult * static_cast<float>(playerScore) /
                            static_cast<float>(kXpScoreDivisor));
}

void FreestyleResultController::EndRace(bool byCrash, int playerScore, int playerHpUsed, float raceDistance) {
    // The stored result doubles as the once-only lock; it is set before anything is paid, so a
    // repeated call cannot pay the run twice.
    if (result) {
        Log::Warning("FreestyleResultController: a second end of one free drive is ignored");
        return;
    }
    const Result r{byCrash, playerScore, playerHpUsed, raceDistance};
    result = r;
    Log::Infof("Free drive ended: {} ({} pts, {:.2f} km, {} health used)", byCrash ? "crash" : "stopped",
               playerScore, raceDistance, playerHpUsed);
    if (gamePauseController != nullptr) gamePauseController->EndRace();
    doubleRewardUsed = false;
    // The holder stays invisible and not interactable until FadeButtonsIn ends, which also holds
    // back the overlay's keys, since they test the same flag.
    ShowButtons(false);
    SetActiveIfPresent(restartButton, !testDriveInProgress);
    SetActiveIfPresent(DoubleRewardButton, false);
    SetActiveIfPresent(raceUI, false);
    SetActiveIfPresent(raceResultUI, true);
    SetText(resultPointsText, fmt::format("+{} pts", playerScore));

    {
        // The car's statistics, the milestone ring, the cash and the experience: all or none.
        std::optional<PrefStore::WriteGroup> group;
        // The group is opened only when there is a store, and it ends with this block, before
        // FreeDriveReward is raised to its listeners.
        if (store != nullptr) group.emplace(*store);
        // A test drive's car is not the current car: its run is not the current car's statistics.
        if (playerCarList != nullptr && !testDriveInProgress)
            playerCarList->AddFreeDriveResult(raceDistance, playerHpUsed);
        // A test drive still asks for milestone cash; only the car's statistics and the experience
        // are withheld from it.
        rewardCash = PayMilestoneReward(r);
        rewardXp = PayExperienceReward(playerScore);
    }
    FreeDriveReward.Invoke(rewardCash, rewardXp);

    // The hook is tested before the call because calling an empty std::function throws.
    const bool videoReady = rewardedVideoReady && rewardedVideoReady();
    SetActiveIfPresent(DoubleRewardButton, rewardCash > 0 && videoReady);
    StartRoutine(FadeButtonsIn(), "FadeButtons");
}

int FreestyleResultController::PayMilestoneReward(const Result& r) {
    SetActiveIfPresent(CashRewards, false);
    // The bar and the cash balance first show as they stood (the balance even when nothing is paid);
    // the bar then runs on from there by the run's points.
    if (milestoneDisplayController != nullptr) milestoneDisplayController->UpdateDisplay(true, 0, 0.0f, 0, kMilestoneSnapTime);
    if (creditsDisplayController != nullptr) creditsDisplayController->UpdateCredits(true, kBalanceSnapTime);
    const TrackMilestoneManager* ring = currentTrackMilestoneManager;
    const bool ringUsable = ring != nullptr && ring->currentState != nullptr;
    // Index and progress have to be read before milestoneCashReward runs, because that call adds
    // the points and moves the ring on; read later, the bar would start its animation from the end
    // state.
    const int startIndex = ringUsable ? ring->currentState->nextMilestoneIndex : 0;
    const float startProgress = ringUsable ? ring->GetCurrentMilestoneProgress() : 0.0f;
    const int cash = milestoneCashReward ? milestoneCashReward(r.playerScore, r.playerHpUsed, r.raceDistance) : 0;
    if (cash != 0) PayCash(cash, cash);
    if (milestoneDisplayController != nullptr && ringUsable)
        milestoneDisplayController->UpdateDisplay(false, startIndex, startProgress, r.playerScore,
                                                  kMilestoneAnimationTime);
    return cash;
}

int FreestyleResultController::PayExperienceReward(int playerScore) {
    SetActiveIfPresent(XPRewards, false);
    // Returning here leaves the experience row hidden and reports 0, so a later doubling skips
    // experience as well.
    if (testDriveInProgress) return 0;
    const int xp = ExperienceForScore(FreeDriveScoreXpMult, playerScore);
    PayExperience(xp, xp);
    return xp;
}

// The amount is what the wallet receives, while the shown figure is only for the label. They
// differ when doubling: after a first payment of 500, the second call adds another 500 and shows
// +1000, the total for the run.
void FreestyleResultController::PayCash(int amount, int shown) {
    SetActiveIfPresent(CashRewards, true);
    // The balance shows what it was before the payment, then rolls up to the new one.
    if (creditsDisplayController != nullptr) creditsDisplayController->UpdateCredits(true, kBalanceSnapTime);
    if (creditsData != nullptr) creditsData->Add(amount);
    SetText(rewardCreditsText, fmt::format("+{} CR", shown));
    if (creditsDisplayController != nullptr) creditsDisplayController->UpdateCredits(false, kCashRollTime);
}

void FreestyleResultController::PayExperience(int amount, int shown) {
    SetActiveIfPresent(XPRewards, true);
    auto* points = carTuningExperienceDisplayController;
    if (points != nullptr) points->UpdateDisplay(true, kBalanceSnapTime);
    if (addExperienceToCurrentCar) addExperienceToCurrentCar(amount);
    // Stored after the experience hook has run, so that the record can include what was just
    // earned.
    StoreCurrentCarRecord();
    // Whole-number division drops the remainder: 250 experience shows +2 RP, and its doubling
    // shows 500 / 100 = +5, not +4.
    SetText(rewardXpText, fmt::format("+{} RP", shown / 100));
    if (points != nullptr) points->UpdateDisplay(false, kExperienceRollTime);
}

void FreestyleResultController::StoreCurrentCarRecord() {
    // Experience short of a whole research point lives only in the car's record,
    // so the record is stored with the run's rewards (in their write group).
    if (playerCarList == nullptr) return;
    CarData* car = playerCarList->carDatabase().Find(playerCarList->CurrentCarID());
    // A car that is not found or not bought is left unsaved, so driving it writes no record.
    if (car != nullptr && car->isBought) playerCarList->PushNewCarState(*car);
}

void FreestyleResultController::ShowButtons(bool shown) {
    if (buttonsHolder == nullptr) return;
    buttonsHolder->interactable = shown;
    buttonsHolder->alpha = shown ? 1.0f : 0.0f;
}

Routine FreestyleResultController::FadeButtonsIn() {
    // Toward half opacity along an ease-out cubic, then fully there and usable.
    const float from = buttonsHolder != nullptr ? buttonsHolder->alpha : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < kButtonsFadeTime) {
        co_await NextFrame();
        // Unscaled time is needed because the freeze at the end of a run brings the game's time
        // scale close to zero, and a scaled fade would hardly advance.
        elapsed += engine().time().unscaledDeltaTime();
        const float t = std::clamp(elapsed / kButtonsFadeTime, 0.0f, 1.0f);
        // Starting from 0, halfway through the fade eased is 1 - 0.125 = 0.875, so alpha is
        // already 0.4375; the last half of the opacity comes in one step from ShowButtons.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        if (buttonsHolder != nullptr) buttonsHolder->alpha = from + (0.5f - from) * eased;
    }
    ShowButtons(true);
}

void FreestyleResultController::DoubleReward() {
    if (doubleRewardUsed || !showRewardedVideo) return;
    if (recordUserFlow) recordUserFlow(kDoubleClickedFlow);
    // The reward is marked as used only when it is granted, so a video that never calls back
    // leaves the button available for another try.
    showRewardedVideo([this] { OnDoubleRewardGranted(); });
}

void FreestyleResultController::OnDoubleRewardGranted() {
    // Checked again here because two requests may be pending before the first is granted; only one
    // of them may pay.
    if (doubleRewardUsed) return;
    doubleRewardUsed = true;
    SetActiveIfPresent(DoubleRewardButton, false);
    std::optional<PrefStore::WriteGroup> group;
    if (store != nullptr) group.emplace(*store);
    // The stored amounts are not changed by the doubling, so they keep meaning the single reward.
    if (rewardXp > 0) PayExperience(rewardXp, rewardXp * 2);
    if (rewardCash > 0) PayCash(rewardCash, rewardCash * 2);
    if (recordUserFlow) recordUserFlow(kDoubleGrantedFlow);
    FreeDriveReward.Invoke(rewardCash, rewardXp);
}

void FreestyleResultController::LoadGarageInter() { Leave(true); }

void FreestyleResultController::RestartMatchInter() {
    if (testDriveInProgress) return;  // no restart button in a test drive
    if (recordUserFlow) recordUserFlow(kRestartFlow);
    Leave(false);
}

void FreestyleResultController::Leave(bool toGarage) {
    // Buttons and keys share this lock, so pressing both exits, or one exit twice, starts one
    // departure. Nothing here clears it again.
    if (leaving_) return;
    leaving_ = true;
    if (shutterController != nullptr) shutterController->ShutterClose(kLeaveDelay);
    auto next = [this, toGarage] { toGarage ? LoadGarage() : RestartMatch(); };
    // A player who has taken the doubled reward skips the interstitial. Otherwise the step
    // receives the continuation, and no scene loads until it calls it.
    if (doubleRewardUsed || !interstitialStep) next();
    else interstitialStep(next);
}

void FreestyleResultController::LoadGarage() { StartRoutine(LeaveAfterDelay(true), "Leave"); }

void FreestyleResultController::RestartMatch() {
    // Runs as part of the continuation, so the restart is counted after the interstitial step, not
    // at the button press.
    if (anyRaceStarted) anyRaceStarted();
    StartRoutine(LeaveAfterDelay(false), "Leave");
}

Routine FreestyleResultController::LeaveAfterDelay(bool toGarage) {
    // Real seconds again: at a time scale of 0.0001, a 0.1 s wait in game time would last about
    // 1000 s.
    co_await WaitRealSeconds(kLeaveDelay);
    // Clears slow motion and the end-of-run freeze alike.
    engine().time().SetTimeScale(1.0f);
    const std::string scene = toGarage ? std::string(kGarageScene) : engine().scenes().activeScene().name();
    engine().scenes().LoadScene(scene);
}

}  // namespace sr
