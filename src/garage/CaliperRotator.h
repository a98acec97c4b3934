#pragma once

#include <array>
#include <memory>

#include "garage/WheelPartResources.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class Transform;
class VDK_CarControllerV3;
struct Material;

/// The brake parts of a car: a rotor and a caliper at each wheel. The rotors
/// turn with their wheels; the calipers stay put on the hub: they turn with
/// the steering (the car controller's caliper angle, front wheels only) and
/// lean with the camber, never with the wheel's spin.
class CaliperRotator : public Component {
public:
    static constexpr std::string_view CALIPER_PATH = WheelPartResources::kCaliperPath;
    static constexpr std::string_view BRAKE_ROTOR_PATH = WheelPartResources::kRotorPath;
    /// Size of the brake parts against their wheel's scale.
    static constexpr float kFrontScale = 1.07f;
    static constexpr float kRearScale = 0.98f;

    const WheelPartResources* resources = nullptr;
    VDK_CarControllerV3* carController = nullptr;
    std::array<Transform*, 4> wheels{};    ///< the wheel models: FL, FR, RL, RR
    std::array<Transform*, 4> calipers{};  ///< same order
    std::array<Transform*, 4> rotors{};    ///< same order
    /// The calipers' paint (shared by the four); set before `Build` to colour them.
    std::shared_ptr<Material> caliperMaterial;

    /// Makes the brakes holder and the eight parts. Call once the car is built; a second call does nothing.
    void Build();
    /// Local rotation of a caliper (wheel 0..3 in the order above) for a steer angle and the cambers, degrees.
    static Quaternion CaliperRotation(int wheel, float caliperAngle, float frontCamber, float rearCamber);

    void LateUpdate() override;

private:
    void Follow();
    bool built_ = false;
};

}  // namespace sr
