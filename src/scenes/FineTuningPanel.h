#pragma once

#include <functional>
#include <vector>

namespace sr {

class CarTuningController;
class GameObject;
class InputSystem;
class TuningSlider;
class UiBuilder;

/// The fine-tuning panel, a side panel on the left reached from the stance menu's
/// "FineTuneButton": one slider per setting, each named after it ("FRONTSUSPENSION",
/// "REARSUSPENSION", "FRONTCAMBER", "REARCAMBER", "FRONTOFFSET", "REAROFFSET",
/// "BRAKEBIAS", "BRAKEPRESSURE", "TURBOPSI"), each axle on its own within the
/// suspension stage's limits. Built inactive.
struct FineTuningPanel {
    GameObject* root = nullptr;
    std::vector<TuningSlider*> sliders;

    /// `shownCar` gives the car on show, which follows the sliders.
    static FineTuningPanel Build(const UiBuilder& ui, GameObject& parent, const InputSystem* input,
                                 std::function<CarTuningController*()> shownCar);
    /// Every slider reads the car on show again (after the car was put on show).
    void Refresh() const;
};

}  // namespace sr
