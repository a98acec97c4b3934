#pragma once

#include <array>
#include <string>

#include "garage/WheelPartResources.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/ResponseList.h"

namespace sr {

class VDK_CarControllerV3;

/// Builds the car's wheel visuals from its working record (the tuning
/// controller's `carData`): on each of the four wheel objects (front left,
/// front right, rear left, rear right) the tyre of the axle's size and the
/// axle's rim model in the axle's rim paint. A bigger size is a bigger rim in
/// a lower-profile tyre round the same physics wheel: the size changes the
/// look only, not the wheel's radius, grip or gearing.
class WheelsTuningController : public Component {
public:
    VDK_CarControllerV3* carController = nullptr;
    const WheelPartResources* resources = nullptr;  ///< where rims and tyres come from
    /// Front left, front right, rear left, rear right: the objects the parts are made under.
    std::array<GameObject*, 4> wheels{};
    std::array<std::string, 3> tyreSizeNames = {"TYRE_S", "TYRE_M", "TYRE_L"};
    std::string rimsPath = std::string(WheelPartResources::kRimsPath);
    std::string tyresPath = std::string(WheelPartResources::kTyresPath);
    std::string currentLoadingPath;  ///< the resource path being made (empty between builds)
    WheelPartSize wheelSize;         ///< the wheel the parts are sized for
    /// After every rebuild (the new renderers can be picked up).
    ResponseList<> AfterRimsBuilt;

    /// Finds the car controller, registers with it and takes its four wheel objects:
    /// each wheel model's "Wheel" holder (the wheel model itself where it has none).
    void InitReferences();
    /// Replaces the wheels' parts with those of the record.
    void UpdateRims();

    /// Scale of a rim model at a size index: (1, 1.08, 1.08), (1, 1.125, 1.125), (1, 1.18, 1.18);
    /// any other index leaves the model as made.
    static Vector3 RimScale(int sizeIndex);

    void Awake() override;

private:
    GameObject* Make(const std::string& path, GameObject& parent);
};

}  // namespace sr
