#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace sr {

class Toggle;

/// Keeps at most one of its toggles on (exactly one unless `allowSwitchOff`).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    /// The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);

    // --- kept by Toggle::SetGroup ---
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    /// `toggle` was switched on: switch the others off.
    void NotifyToggleOn(Toggle& toggle, bool notify);

    void OnDestroy() override;

private:
    std::vector<Toggle*> toggles_;
};

}  // namespace sr
