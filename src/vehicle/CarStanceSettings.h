#pragma once

namespace sr {

/// The stance a setup gives the wheels (CarTuningController writes it from
/// the car's record). Offsets move the wheels along the axle; positive widens
/// the track (left wheels further left, right wheels further right). The stance
/// menus allow camber -8..0 degrees and offsets of -2..6 cm.
struct CarStanceSettings {
    float frontCamber = 0.0f;  ///< Front wheels' camber (degrees, - tops lean inwards). Typically -8..0.
    float rearCamber = 0.0f;   ///< Rear wheels' camber (degrees, - tops lean inwards). Typically -8..0.
    float frontOffset = 0.0f;  ///< Front wheels' offset (m, + wider). Typically -0.02..0.06.
    float rearOffset = 0.0f;   ///< Rear wheels' offset (m, + wider). Typically -0.02..0.06.
};

}  // namespace sr
