#pragma once

#include "platform/core/ResponseList.h"
#include "platform/ui/Selectable.h"

namespace sr {

class ToggleGroup;

/// An on/off switch (its background is the graphics on its object). A click flips it; in a group, switching
/// one on switches the others off.
class Toggle : public Selectable {
public:
    ResponseList<bool> onValueChanged;
    /// The check mark: drawn only while the toggle is on (may be null).
    Graphic* graphic = nullptr;
    /// Group it belongs to, or null. Set with `SetGroup`.
    ToggleGroup* group() const { return group_; }
    void SetGroup(ToggleGroup* group);

    bool isOn() const { return isOn_; }
    /// Sets the state and notifies when it changed.
    void SetIsOn(bool on);
    /// Sets the state without notifying (menus restoring a stored choice).
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick() override;
    void OnDestroy() override;

private:
    void Apply(bool on, bool notify);

    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

}  // namespace sr
