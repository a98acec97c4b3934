/*
 * Keeps a text in step with research points, either at once or by a count spread over frames.
 * Change notifications, subscribed to while the component is enabled, start a count. Each path
 * ends in Show, which stores the value along with the text, so a new count begins from what is on
 * screen, even halfway through another.
 */
#include "tuning/CarTuningExperienceDisplayController.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "progression/WalletDisplayController.h"
#include "tuning/CarTuningExperinceManager.h"

namespace sr {

namespace {
// Starting and stopping share this name, which is how a new count finds the one it replaces.
constexpr const char* kCountRoutine = "count";
}

void CarTuningExperienceDisplayController::Start() {
    if (AutoUpdateOnStart) UpdateDisplay(true, ChangeAnimationLength);
}

void CarTuningExperienceDisplayController::OnEnable() {
    if (carTuningExperienceManager == nullptr) return;
    // An id of 0 means not subscribed, so a repeated enable does not add a second callback.
    if (subscription_ == 0)
        subscription_ = carTuningExperienceManager->CurrentCarTuningPointsChanged.Subscribe(
            [this] { UpdateDisplay(false, ChangeAnimationLength); });
    // While it was hidden it heard nothing: another car may have become the current one,
    // or its points changed. A display that follows the current car shows it afresh.
    if (AutoUpdateOnStart) UpdateDisplay(true, 0.0f);
}

void CarTuningExperienceDisplayController::OnDisable() {
    if (carTuningExperienceManager != nullptr && subscription_ != 0)
        carTuningExperienceManager->CurrentCarTuningPointsChanged.Unsubscribe(subscription_);
    subscription_ = 0;
}

void CarTuningExperienceDisplayController::UpdateDisplay(bool instantUpdate, float animationLength) {
    if (carTuningExperienceManager == nullptr) return;
    if (instantUpdate) {
        Show(carTuningExperienceManager->GetCurrentCarTuningPoints());
        return;
    }
    // The old count has to stop first, or two routines would write different values to the same
    // text.
    StopRoutine(kCountRoutine);
    StartRoutine(Count(CurrentCarTuningPoints, animationLength), kCountRoutine);
}

void CarTuningExperienceDisplayController::UpdateWithDataByCarId(std::string_view carId) {
    if (carTuningExperienceManager == nullptr) return;
    Show(carTuningExperienceManager->GetCarTuningPointsByCarId(carId));
}

Routine CarTuningExperienceDisplayController::Count(int32_t start, float duration) {
    float elapsed = 0.0f;
    while (elapsed <= duration) {
        elapsed += engine().time().unscaledDeltaTime();
        // A duration of 0 goes straight to the end value and avoids a division by zero. The last
        // pass can overshoot: 0.19 s plus a 0.05 s frame over 0.2 s gives t = 1.2.
        const float t = duration > 0.0f ? elapsed / duration : 1.0f;
        // The target is read again each frame, so points that change during the count are
        // followed.
        Show(WalletDisplayController::RollValue(start, carTuningExperienceManager->GetCurrentCarTuningPoints(), t));
        co_await NextFrame();
    }
    Show(carTuningExperienceManager->GetCurrentCarTuningPoints());
}

void CarTuningExperienceDisplayController::Show(int32_t points) {
    CurrentCarTuningPoints = points;
    if (CarTuningPoints != nullptr) CarTuningPoints->text = std::to_string(points);
}

}  // namespace sr
