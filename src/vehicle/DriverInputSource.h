#pragma once

namespace sr {

/// The keyboard and gamepad actions of one frame, already mapped from keys,
/// sticks and triggers.
struct DriverActions {
    float throttle = 0.0f;  ///< 0..1
    float brake = 0.0f;     ///< 0..1
    float steer = 0.0f;     ///< -1 left .. 1 right
    bool handbrake = false; ///< held
    bool clutch = false;    ///< held
    bool gearUp = false;    ///< pressed this frame
    bool gearDown = false;  ///< pressed this frame
};

/// Where the keyboard and gamepad component reads its actions from: the
/// input system's named actions (`InputActionDriverSource`) or a test.
class DriverInputSource {
public:
    virtual ~DriverInputSource() = default;
    /// Fills the current frame's actions; false when the source has nothing to say.
    virtual bool ReadActions(DriverActions& actions) = 0;
};

}  // namespace sr
