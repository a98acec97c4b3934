#pragma once

#include <array>
#include <functional>
#include <optional>

#include "car/CarData.h"
#include "car/CarSetupState.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class VDK_CarControllerV3;

/// Loads a setup onto its car: the car's record and performance state become
/// the body mass, the drivetrain and brake values of the car controller, the
/// camber, wheel offsets and ride heights, the paint and the rims. One physics
/// step after a load, when the ride heights have reached the wheels, it
/// raises `carTuneLoaded`.
class CarTuningController : public Component {
public:
    VDK_CarControllerV3* carController = nullptr;
    /// Raised when a loaded setup has reached the wheels; may be null.
    ArchitectureTools::Events::VoidEvent* carTuneLoaded = nullptr;
    /// The turbo or supercharger sound object; switched on for cars with boost.
    GameObject* carTurboSounds = nullptr;
    /// The state last loaded (none before the first load).
    std::optional<CarSetupState> setupState;
    /// The component's own working copy of the car's record.
    CarData carData;

    /// Repaints the body and rebuilds the rims from `carData`; set by the
    /// garage's paint and rim code, which owns the materials and models.
    std::function<void(const CarData&)> bodyPainter;
    std::function<void(const CarData&)> rimBuilder;

    void Awake() override;
    /// Finds the car controller and the turbo sound; registers with the controller.
    void InitReferences();
    /// Loads a record and its performance state onto the car. `resetChanges` has no effect.
    void TuningStageLoad(const CarData& newCarData, const CarSetupState& newSetupState, bool resetChanges);
    /// Camber and wheel offsets from the working record.
    void UpdateSuspensions();
    /// Ride heights from the working record, into the wheel colliders' anchors.
    void ApplySuspensionSettings();
    void UpdateBodyPaint();
    void UpdateRims();

    /// Lateral position of each wheel object before any offset (FL, FR, RL, RR).
    const std::array<float, 4>& wheelStartX() const { return wheelStartX_; }

private:
    Routine WheelTuneStep();

    std::array<float, 4> wheelStartX_{};
    bool referencesReady_ = false;
};

}  // namespace sr
