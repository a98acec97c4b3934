#pragma once

namespace sr {

struct HandlingModeSettings;

/// The driving assists of a car: which handling asset tunes them and whether
/// they may move the car. The asset holds the parameters of the gearbox's
/// drift shifts, ABS, traction control, off-throttle drag, steering rates and
/// locks, and the steer, traction and airborne helpers.
struct CarAssistSettings {
    /// The handling in force: the global active handling at activation; a
    /// bot's path controller swaps in the bots' own. Null means built-in defaults.
    HandlingModeSettings* handlingModeSettings = nullptr;
    /// When false the engine idles with no torque, the wheels keep their last
    /// drive request, there is no drag and the helpers leave the body alone;
    /// every placing sets it again.
    bool HelperForcesEnabled = true;
};

}  // namespace sr
