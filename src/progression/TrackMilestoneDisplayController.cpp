/*
 * Draws a track's milestone ring either at once from the manager's state or as a timed run from an
 * old position. The instant path gives the marks their rewards and positions; the animated path
 * only reads the positions the marks already hold. Both share the fill, next mark and points text
 * helpers, and a new update replaces a running animation.
 */
#include "progression/TrackMilestoneDisplayController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/MilestoneDisplayController.h"
#include "progression/TrackMilestoneManager.h"
#include "progression/TrackMilestoneState.h"

namespace sr {

namespace {
constexpr const char* kRoutine = "MilestoneBar";

// Fast at first, slow at the end: half the time gives 1 - 0.125 = 0.875 of the way. The clamp
// holds the last frame, which usually overshoots the duration, at exactly 1.
float EaseOutCubic(float t) {
    const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return 1.0f - u * u * u;
}

// Keeps the fraction of a lap: 1.3 becomes 0.3, and a full 1.0 becomes 0.
float Wrapped(float progress) { return progress - std::floor(progress); }
}  // namespace

void TrackMilestoneDisplayController::UpdateDisplay(bool instantUpdate, int nextMilestoneIndex, float startPosition,
                                                    int pointsAmount, float animationLength) {
    StopRoutine(kRoutine);
    // A stopped routine never reaches the line that clears this flag at its end, so it is cleared
    // here.
    animating_ = false;
    TrackMilestoneManager* ring = trackMilestoneManager;
    if (ring == nullptr || ring->currentState == nullptr || ring->milestones.empty()) return;
    totalMilestonePoints = ring->GetTotalMilestonePoints();
    const int marks = static_cast<int>(milestoneDisplays.size());
    if (instantUpdate) {
        ShowProgress(ring->GetCurrentMilestoneProgress());
        ShowPointsLeft(ring->GetPointsLeftToNextMilestone());
        // Each mark stands where its milestone ends on the ring: evenly spaced when the milestones are
        // equal, and still under the bar's fill at the right moment when they are not.
        int reached = 0;
        for (int i = 0; i < marks; ++i) {
            MilestoneDisplayController* mark = milestoneDisplays[static_cast<std::size_t>(i)];
            const std::size_t index = static_cast<std::size_t>(i);
            // Summed before the null check, so a missing mark still moves the later ones on. Three
            // equal milestones give 1/3, 2/3 and 1.
            reached += index < ring->milestones.size() ? ring->milestones[index] : 0;
            if (mark == nullptr) continue;
            const int reward = index < ring->milestoneRewards.size() ? ring->milestoneRewards[index] : 0;
            const float position = totalMilestonePoints > 0 && index < ring->milestones.size()
                                       ? static_cast<float>(reached) / static_cast<float>(totalMilestonePoints)
                                       : static_cast<float>(i + 1) / static_cast<float>(marks);
            mark->Initialize(reward, i == ring->currentState->nextMilestoneIndex, position);
        }
        return;
    }
    ShowNextMark(nextMilestoneIndex);
    animating_ = true;
    StartRoutine(Animate(startPosition, ring->GetTotalJourney(pointsAmount), animationLength), kRoutine);
}

Routine TrackMilestoneDisplayController::Animate(float startPosition, float journey, float duration) {
    const int marks = static_cast<int>(milestoneDisplays.size());
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += engine().time().unscaledDeltaTime();
        // The wrap comes after the easing, so a journey above 1 runs several laps. From 0.8 with a
        // journey of 0.5 the bar ends at 0.3.
        const float progress = Wrapped(startPosition + journey * EaseOutCubic(elapsed / duration));
        ShowProgress(progress);
        if (marks > 0) {
            int passed = 0;
            for (const MilestoneDisplayController* mark : milestoneDisplays)
                if (mark != nullptr && mark->position < progress) ++passed;
            // Marks behind the bar are counted, and the count is the next mark's index; with all
            // of them passed it returns to 0. At progress 0.5 with marks at 1/3, 2/3 and 1, one is
            // passed, so mark 1 is next.
            const int next = passed % marks;
            ShowNextMark(next);
            const MilestoneDisplayController* nextMark = milestoneDisplays[static_cast<std::size_t>(next)];
            const float nextPosition = nextMark != nullptr ? nextMark->position : 1.0f;
            ShowPointsLeft(static_cast<int>((nextPosition - progress) * static_cast<float>(totalMilestonePoints)));
        }
        co_await NextFrame();
    }
    ShowProgress(Wrapped(startPosition + journey));
    // The points shown during the run are truncated from fractions, so the text ends on the
    // manager's integer count.
    if (trackMilestoneManager != nullptr) ShowPointsLeft(trackMilestoneManager->GetPointsLeftToNextMilestone());
    animating_ = false;
}

void TrackMilestoneDisplayController::ShowProgress(float progress) {
    CurrentMilestoneProgress = progress;
    if (progressBar != nullptr) progressBar->fillAmount = progress;
}

void TrackMilestoneDisplayController::ShowNextMark(int next) {
    for (std::size_t i = 0; i < milestoneDisplays.size(); ++i)
        if (milestoneDisplays[i] != nullptr) milestoneDisplays[i]->SetAsNext(static_cast<int>(i) == next);
}

void TrackMilestoneDisplayController::ShowPointsLeft(int points) {
    if (pointsToNextMilestoneText != nullptr)
        pointsToNextMilestoneText->text = std::to_string(points) + kPointsToNextSuffix;
}

}  // namespace sr
