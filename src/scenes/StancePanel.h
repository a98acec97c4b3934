#pragma once

#include <functional>

#include "scenes/UpgradesPanel.h"

namespace sr {

class Button;
class CarTuningController;
class GameAssets;
class GameObject;
class StanceMenuController;
class Text;
class UiBuilder;

/// The garage's stance panel, a side panel on the left: axle choice ("AxleAll",
/// "AxleFront", "AxleRear"), the ride height, camber and offset sliders over
/// their bars ("HeightSlider", "CamberSlider", "OffsetSlider"), the brake
/// balance ("BrakeBiasSlider"), the suspension part and "FineTuneButton", which
/// leads to every setting axle by axle. Built inactive.
struct StancePanel {
    GameObject* root = nullptr;
    StanceMenuController* stance = nullptr;
    Text* message = nullptr;
    Button* fineTune = nullptr;  ///< opens the fine-tuning panel once bound

    /// `shownCar` gives the car on show, which follows the sliders.
    static StancePanel Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets,
                             const UpgradesPanel::Links& links, std::function<CarTuningController*()> shownCar);
};

}  // namespace sr
