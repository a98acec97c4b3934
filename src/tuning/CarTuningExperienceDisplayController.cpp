#include "tuning/CarTuningExperienceDisplayController.h"

#include <algorithm>
#include <spdlog/fmt/fmt.h>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "tuning/CarTuningExperinceManager.h"

namespace sr {

void CarTuningExperienceDisplayController::Start() {
    if (AutoUpdateOnStart) UpdateDisplay(true, 0.2f);
}

void CarTuningExperienceDisplayController::OnEnable() {
    if (carTuningExperienceManager == nullptr) return;
    subscription_ = carTuningExperienceManager->CurrentCarTuningPointsChanged.Subscribe([this] { UpdateDisplay(false, 0.2f); });
    // The current car may have changed while the display was hidden.
    UpdateDisplay(true, 0.0f);
}

void CarTuningExperienceDisplayController::OnDisable() {
    if (carTuningExperienceManager != nullptr && subscription_ != 0)
        carTuningExperienceManager->CurrentCarTuningPointsChanged.Unsubscribe(subscription_);
    subscription_ = 0;
    counting_ = false;
}

void CarTuningExperienceDisplayController::UpdateDisplay(bool instantUpdate, float animationLength) {
    if (carTuningExperienceManager == nullptr) return;
    if (instantUpdate || animationLength <= 0.0f) {
        counting_ = false;
        CurrentCarTuningPoints = carTuningExperienceManager->GetCurrentCarTuningPoints();
        Write(CurrentCarTuningPoints);
        return;
    }
    counting_ = true;
    from_ = CurrentCarTuningPoints;
    elapsed_ = 0.0f;
    duration_ = animationLength;
}

void CarTuningExperienceDisplayController::Update() {
    if (!counting_ || carTuningExperienceManager == nullptr) return;
    const int target = carTuningExperienceManager->GetCurrentCarTuningPoints();
    if (elapsed_ > duration_) {
        counting_ = false;
        CurrentCarTuningPoints = target;
        Write(target);
        return;
    }
    elapsed_ += engine().time().unscaledDeltaTime();
    const float p = std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
    const float eased = 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
    CurrentCarTuningPoints = static_cast<int>(static_cast<float>(from_) + static_cast<float>(target - from_) * eased);
    Write(CurrentCarTuningPoints);
}

void CarTuningExperienceDisplayController::Write(int points) {
    if (CarTuningPoints != nullptr) CarTuningPoints->text = fmt::format("{} RP", points);
}

}  // namespace sr
