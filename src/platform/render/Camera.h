#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

/// A perspective view from its object's transform, looking along the
/// transform's +Z with +Y up. The renderer draws the scene through the enabled
/// camera with the highest `depth`.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;     ///< vertical, degrees
    float nearClipPlane = 0.1f;    ///< metres
    float farClipPlane = 2000.0f;  ///< metres
    int depth = 0;                 ///< the highest depth among enabled cameras is the one drawn
    /// Bit n set: objects on layer n are drawn (layers 0..31).
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    /// Bit n set: objects on layer n are drawn as see-through ghosts (the bot's
    /// car while it is on the see-through layer), at `seeThroughAlpha` opacity.
    std::uint32_t seeThroughMask = 0u;
    float seeThroughAlpha = 0.35f;
    bool clearToSky = true;  ///< false: clear to `backgroundColor`
    Vector4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Moves the picture on the viewport without turning the camera, in fractions of the
    /// viewport (x right, y up): (0.25, 0) puts what the camera looks at a quarter of the
    /// width right of the centre. A framing aid (the garage frames its car beside a side
    /// panel); (0, 0) is the ordinary centred view.
    Vector2 lensShift{0.0f};
    /// How much of the picture is drawn softened (0 sharp, 1 fully blurred): a menu over the
    /// view (the pause screen) sets it so the scene recedes behind it.
    float blur = 0.0f;

    static constexpr std::uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
    bool SeesLayer(int layer) const { return (cullingMask & LayerBit(layer)) != 0; }

    /// World to OpenGL eye space (see GlConventions).
    Matrix4x4 ViewMatrix() const;
    /// OpenGL clip space for a viewport of `aspect` = width / height.
    Matrix4x4 ProjectionMatrix(float aspect) const;
    /// Where a world point lands: x and y in 0..1 of the viewport (0, 0 bottom
    /// left), z its distance in front of the camera in metres (negative behind).
    Vector3 WorldToViewportPoint(const Vector3& worldPoint, float aspect) const;
};

}  // namespace sr
