/*
 * Keeps toggles and their group in step. A state change goes through Toggle::Apply, which asks the
 * group whether switching off is allowed and tells it about switching on. The group then switches
 * the others off through the same Apply, with its strict rule lifted meanwhile.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/ui/ToggleGroup.h"

namespace sr {

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_ != nullptr) group_->Unregister(*this);
    group_ = group;
    if (group_ != nullptr) {
        group_->Register(*this);
        // A toggle that joins while on takes over silently: the others go off without callbacks.
        if (isOn_) group_->NotifyToggleOn(*this, false);
    }
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

void Toggle::Apply(bool on, bool notify) {
    if (isOn_ == on) return;
    // The last toggle on in a strict group stays on.
    if (!on && group_ != nullptr && !group_->allowSwitchOff && group_->ActiveToggle() == this) return;
    isOn_ = on;
    if (on && group_ != nullptr) group_->NotifyToggleOn(*this, notify);
    // Runs after the group's work, so callbacks of the toggles switched off come before this one.
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool strict = !allowSwitchOff;
    // Apply would otherwise refuse to switch off the active toggle of a strict group.
    allowSwitchOff = true;
    for (Toggle* t : toggles_) {
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = !strict;
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    const bool strict = !allowSwitchOff;
    allowSwitchOff = true;  // let the others go off
    for (Toggle* other : toggles_) {
        if (other == &toggle || !other->isOn()) continue;
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = !strict;
}

void ToggleGroup::OnDestroy() {
    // Walks a copy, since SetGroup(nullptr) calls Unregister, which erases from toggles_.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) t->SetGroup(nullptr);
}

}  // namespace sr
