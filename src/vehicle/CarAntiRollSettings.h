#pragma once

namespace sr {

/// Anti-roll bars: each pushes a grounded wheel down and its partner up in
/// proportion to the difference of their suspension travels (0 compressed ..
/// 1 extended), along each wheel's up axis.
struct CarAntiRollSettings {
    /// Front axle bar (N per unit of travel difference). Typically 5000.
    float antiRollFrontHorizontal = 5000.0f;
    /// Rear axle bar (N per unit of travel difference). Typically 5000.
    float antiRollRearHorizontal = 5000.0f;
    /// Front-to-rear bars on each side, against pitch (N per unit of travel
    /// difference). Built cars use 1000, so the weight moves to the rear wheels under power.
    float antiRollVertical = 5000.0f;
};

}  // namespace sr
