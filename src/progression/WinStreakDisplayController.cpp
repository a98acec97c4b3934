/*
 * Shows the stored win streak as a label and a row of bars, either at once or through a routine.
 * UpdateWinStreaks stops the running routine, reads the streak and picks FillNewWin for a positive
 * one or Drain for a lost one. CurrentWinStreak keeps the old value until a routine ends, which is
 * how Drain learns how many bars to empty. SetLabel and SetBar store each value before passing it
 * to a widget, so the getters work without widgets.
 */
#include "progression/WinStreakDisplayController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/WinStreakData.h"

namespace sr {

namespace {
constexpr const char* kBarsRoutine = "bars";

float EaseOutCubic(float t) {
    const float remaining = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return 1.0f - remaining * remaining * remaining;
}
}  // namespace

int WinStreakDisplayController::FullBars(int streak) {
    if (streak <= 0) return 0;
    return streak % BarCount == 0 ? BarCount : streak % BarCount;
}

std::string WinStreakDisplayController::StreakLabel(int streak) {
    if (streak <= 0) return "Win Streak";
    if (streak == 1) return "1 Win!";
    return std::to_string(streak) + " Win Streak!";
}

void WinStreakDisplayController::Start() {
    if (AutoUpdateOnStart) UpdateWinStreaks(true, 0.0f);
}

int WinStreakDisplayController::StoredStreak() const {
    return currentWinStreakData != nullptr ? currentWinStreakData->GetCurrentWinStreak() : 0;
}

void WinStreakDisplayController::UpdateWinStreaks(bool instantUpdate, float animationLength) {
    StopRoutine(kBarsRoutine);
    const int streak = StoredStreak();
    if (instantUpdate) {
        const int full = FullBars(streak);
        for (int i = 0; i < BarCount; ++i) SetBar(i, i < full ? 1.0f : 0.0f);
        SetLabel(StreakLabel(streak));
        CurrentWinStreak = streak;
        return;
    }
    if (streak <= 0) {
        SetLabel(CurrentWinStreak <= 0 ? "Win Streak" : "Win Streak Lost");
        StartRoutine(Drain(FullBars(CurrentWinStreak), animationLength), kBarsRoutine);
    } else {
        SetLabel(StreakLabel(streak));
        StartRoutine(FillNewWin(streak, animationLength), kBarsRoutine);
    }
}

// Only the newest win's bar animates: streak 7 gives bar 1, with bar 0 full and the rest empty,
// while streak 6 starts a new run at bar 0.
Routine WinStreakDisplayController::FillNewWin(int streak, float duration) {
    const int bar = (streak - 1) % BarCount;
    for (int i = 0; i < BarCount; ++i) SetBar(i, i < bar ? 1.0f : 0.0f);
    float elapsed = 0.0f;
    // With a duration of 0 the body still runs at least once and fills the bar; a negative one
    // skips to the final SetBar.
    while (elapsed <= duration) {
        elapsed += engine().time().unscaledDeltaTime();
        SetBar(bar, EaseOutCubic(duration > 0.0f ? elapsed / duration : 1.0f));
        co_await NextFrame();
    }
    SetBar(bar, 1.0f);
    CurrentWinStreak = streak;
}

Routine WinStreakDisplayController::Drain(int fullBars, float duration) {
    float elapsed = 0.0f;
    while (elapsed <= duration) {
        elapsed += engine().time().unscaledDeltaTime();
        const float t = std::clamp(duration > 0.0f ? elapsed / duration : 1.0f, 0.0f, 1.0f);
        const float remaining = 1.0f - t;
        const float v = static_cast<float>(fullBars) * remaining * remaining * remaining;
        // The whole part counts full bars and the fraction fills the next: 3 bars at half time
        // give 3 · 0.125 = 0.375, so bar 0 shows 0.375 and the others are empty.
        const int whole = static_cast<int>(v);
        for (int i = 0; i < BarCount; ++i) SetBar(i, i < whole ? 1.0f : (i == whole ? v - std::floor(v) : 0.0f));
        co_await NextFrame();
    }
    for (int i = 0; i < BarCount; ++i) SetBar(i, 0.0f);
    CurrentWinStreak = 0;
}

void WinStreakDisplayController::SetLabel(std::string label) {
    labelText_ = std::move(label);
    if (CurrentWinStrekText != nullptr) CurrentWinStrekText->text = labelText_;
}

void WinStreakDisplayController::SetBar(int i, float fill) {
    fills_[static_cast<std::size_t>(i)] = fill;
    if (Image* bar = CurrentWinStreakBars[static_cast<std::size_t>(i)]; bar != nullptr) bar->fillAmount = fill;
}

}  // namespace sr
