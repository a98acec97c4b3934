/*
 * Draws the win streak as a label and three fill bars, either at once or animated. ShowWinStreak
 * sets the label and starting bars and picks a fill or a drain; Update then advances it frame by
 * frame until it ends. CurrentWinStreak is the streak last shown in full, and the drain starts
 * from it.
 */
#include "tournament/TournamentWinStreakDisplayController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tournament/TournamentManager.h"

namespace sr {

namespace {
// Fast at first, slow at the end: halfway through, at t = 0.5, the bar is already at 0.875.
float EaseOutCubic(float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); }

const char* GreetingFor(int streak) {
    switch (streak) {
        case 3: return "You are the CHAMPION!";
        case 2: return "Welcome to FINAL!";
        case 1: return "Welcome to TOP 4!";
        default: return nullptr;  // other values keep the label
    }
}
}  // namespace

void TournamentWinStreakDisplayController::Start() {
    if (AutoUpdateOnStart) UpdateWinStreaks(true, kStartUpdateLength);
}

// Reads the manager's live streak, which is back at 0 once a championship is settled. To greet the
// champion, pass the battle outcome's streak of 3 to ShowWinStreak instead.
void TournamentWinStreakDisplayController::UpdateWinStreaks(bool instantUpdate, float animationLength) {
    const int s = currentTournamentManager != nullptr ? currentTournamentManager->currentWinStreak() : 0;
    ShowWinStreak(s, instantUpdate, animationLength);
}

void TournamentWinStreakDisplayController::ShowWinStreak(int s, bool instantUpdate, float animationLength) {
    elapsed_ = 0.0f;
    duration_ = animationLength;
    if (instantUpdate) {
        animation_ = Animation::None;
        SetLabel(std::string(TournamentManager::StageName(s)).c_str());
        CurrentWinStreak = s;
        for (int i = 0; i < kBarCount; ++i) SetBar(i, i < s ? 1.0f : 0.0f);
        return;
    }
    if (s <= 0) {
        SetLabel("Better luck next time!");
        // Starts from the streak last shown, since s is already 0 here; the clamp keeps the count
        // within the three bars.
        drainBars_ = std::min(std::max(CurrentWinStreak, 0), kBarCount);
        for (int i = 0; i < kBarCount; ++i) SetBar(i, i < drainBars_ ? 1.0f : 0.0f);
        animation_ = Animation::Drain;
        return;
    }
    if (const char* greeting = GreetingFor(s)) SetLabel(greeting);
    targetStreak_ = std::min(s, kBarCount);
    // Bars won earlier start full and the new one empty: for s = 2, bar 0 is full and bar 1 is
    // filled by StepFill.
    for (int i = 0; i < kBarCount; ++i) SetBar(i, i < targetStreak_ - 1 ? 1.0f : 0.0f);
    animation_ = Animation::Fill;
}

void TournamentWinStreakDisplayController::Update() {
    if (animation_ == Animation::Fill) StepFill();
    else if (animation_ == Animation::Drain) StepDrain();
}

void TournamentWinStreakDisplayController::StepFill() {
    // Tested before time is added, so the animation closes on the update after the one that passed
    // the duration.
    if (elapsed_ > duration_) {
        SetBar(targetStreak_ - 1, 1.0f);
        CurrentWinStreak = targetStreak_;
        animation_ = Animation::None;
        return;
    }
    elapsed_ += engine().time().unscaledDeltaTime();
    // A zero duration counts as finished, which avoids dividing by zero.
    const float t = duration_ > 0.0f ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f;
    SetBar(targetStreak_ - 1, EaseOutCubic(t));
}

void TournamentWinStreakDisplayController::StepDrain() {
    // The bars need no last write: the step that passed the duration drew t = 1, which empties
    // them.
    if (elapsed_ > duration_) {
        CurrentWinStreak = 0;
        animation_ = Animation::None;
        return;
    }
    elapsed_ += engine().time().unscaledDeltaTime();
    const float t = duration_ > 0.0f ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f;
    // Remaining fill summed over the bars, so they empty from the last to the first. With 3 bars
    // at t = 0.2 it is 3 * 0.512 = 1.536: bar 0 stays full, bar 1 shows 0.536 and bar 2 is empty.
    const float v = static_cast<float>(drainBars_) * (1.0f - t) * (1.0f - t) * (1.0f - t);
    const int k = static_cast<int>(v);
    for (int i = 0; i < drainBars_; ++i) {
        if (i < k) SetBar(i, 1.0f);
        else if (i == k) SetBar(i, v - static_cast<float>(k));
        else SetBar(i, 0.0f);
    }
}

void TournamentWinStreakDisplayController::SetLabel(const char* text) {
    if (CurrentWinStrekText != nullptr) CurrentWinStrekText->text = text;
}

// An index outside the bars or an unassigned image is skipped, so a screen may leave bars out.
void TournamentWinStreakDisplayController::SetBar(int index, float fill) {
    if (index < 0 || index >= kBarCount) return;
    if (CurrentWinStreakBars[static_cast<std::size_t>(index)] != nullptr)
        CurrentWinStreakBars[static_cast<std::size_t>(index)]->fillAmount = fill;
}

}  // namespace sr
