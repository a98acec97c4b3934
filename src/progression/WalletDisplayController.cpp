/*
 * Shows a wallet's balance in a label and rolls the number to its new value whenever the wallet
 * reports a change. It listens only while enabled and remembers the amount last shown, which is
 * where the next roll starts and how a change missed while hidden is noticed.
 */
#include "progression/WalletDisplayController.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "progression/WalletData.h"

namespace sr {

namespace {
constexpr const char* kRollRoutine = "roll";
}

// From 100 to 200 at t = 0.5 the eased share is 0.875, so 187.5 is cut to 187.
int WalletDisplayController::RollValue(int start, int end, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float remaining = 1.0f - t;
    const float eased = 1.0f - remaining * remaining * remaining;
    const float value = static_cast<float>(start) + static_cast<float>(end - start) * eased;
    return static_cast<int>(value);
}

void WalletDisplayController::Start() {
    // Until this is set, OnEnable does not roll, so the first display is left to Start.
    hasStarted_ = true;
    if (AutoUpdateOnStart) UpdateAmount(true, 0.0f);
}

void WalletDisplayController::SetWallet(WalletData* wallet) {
    // Must come before the pointer changes, since the subscription belongs to the old wallet.
    Unsubscribe();
    wallet_ = wallet;
    if (isActiveAndEnabled()) Subscribe();
}

void WalletDisplayController::OnEnable() {
    Subscribe();
    // Changes made while it was hidden went unheard (a roll cut short by hiding it, too).
    if (hasStarted_ && wallet_ != nullptr && shownAmount_ != wallet_->GetCurrentAmount())
        UpdateAmount(false, ChangeAnimationLength);
}

void WalletDisplayController::OnDisable() { Unsubscribe(); }

void WalletDisplayController::Subscribe() {
    // Zero stands for no subscription, so repeated calls cannot subscribe twice.
    if (wallet_ == nullptr || subscription_ != 0) return;
    subscription_ =
        wallet_->AmountChanged.Subscribe([this](int) { UpdateAmount(false, ChangeAnimationLength); });
}

void WalletDisplayController::Unsubscribe() {
    if (wallet_ != nullptr && subscription_ != 0) wallet_->AmountChanged.Unsubscribe(subscription_);
    subscription_ = 0;
}

void WalletDisplayController::UpdateAmount(bool instantUpdate, float animationLength) {
    if (wallet_ == nullptr) return;
    if (instantUpdate) {
        Show(wallet_->GetCurrentAmount());
        return;
    }
    // A change during a roll starts a new one from the number on screen, without a jump.
    StopRoutine(kRollRoutine);
    StartRoutine(Roll(shownAmount_, wallet_->GetCurrentAmount(), animationLength), kRollRoutine);
}

Routine WalletDisplayController::Roll(int start, int end, float duration) {
    float elapsed = 0.0f;
    // With a duration of 0 the loop still runs once, and t is set to 1 to avoid dividing by zero.
    while (elapsed <= duration) {
        elapsed += engine().time().unscaledDeltaTime();
        const float t = duration > 0.0f ? elapsed / duration : 1.0f;
        Show(RollValue(start, end, t));
        co_await NextFrame();
    }
    // The balance may have moved again during the roll: end on what it is now.
    Show(wallet_->GetCurrentAmount());
}

void WalletDisplayController::Show(int amount) {
    shownAmount_ = amount;
    labelText_ = std::to_string(amount);
    if (label != nullptr) label->text = labelText_;
}

}  // namespace sr
