#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace sr {

class VisualTuningController;

/// Puts a fixed livery material on a car body: every property of
/// `liveryMaterial`, colour included, replaces the car's body paint until the
/// next repaint.
class LiveryInjector : public Component {
public:
    VisualTuningController* visualTuningController = nullptr;
    Material liveryMaterial;

    void InjectLivery();
    /// Kept for the livery packs' call; nothing depends on it.
    void SetCustomLiveryTrue() {}
};

}  // namespace sr
