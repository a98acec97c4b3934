#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

enum class LightType {
    Directional,  ///< the sun or the moon: parallel light along the transform's +Z
    Point,        ///< street lamps, glows: all round, fading out at `range`
    Spot,         ///< headlights: a cone along the transform's +Z
};

/// A light on its object's transform. The first enabled directional light of
/// the scene is the sun; the nearest point and spot lights (up to the
/// renderer's limit) light each frame.
class Light : public Component {
public:
    LightType type = LightType::Point;
    Vector3 color{1.0f};
    float intensity = 1.0f;        ///< multiplies the colour; about 1 for the sun, 2..20 for lamps
    float range = 10.0f;           ///< metres; point and spot lights reach no further
    float spotAngle = 40.0f;       ///< full cone angle in degrees (spot lights)
    float innerSpotAngle = 25.0f;  ///< full angle of the cone's fully lit core (spot lights)

    Vector3 direction() const { return transform().forward(); }
};

}  // namespace sr
