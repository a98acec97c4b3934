#pragma once

#include <GL/glcorearb.h>

#include "platform/core/MathTypes.h"

namespace sr {

/// The one place where the game's coordinates meet OpenGL's.
///
/// The game is left-handed: X right, Y up, Z forward, and a camera looks along
/// its +Z. OpenGL's eye space is right-handed and looks along -Z. The view
/// matrix therefore mirrors Z after the camera's inverse world matrix; model
/// matrices, lights and every shader input stay in game coordinates.
///
/// Mirroring turns winding around: a triangle whose vertices a, b, c give
/// cross(b - a, c - a) along its outward normal in game space (how every mesh
/// of ours is wound) appears clockwise on screen, so clockwise faces are front.
struct GlConventions {
    static Matrix4x4 GameToGlEye() {
        Matrix4x4 mirror(1.0f);
        mirror[2][2] = -1.0f;
        return mirror;
    }
    static constexpr GLenum kFrontFace = GL_CW;
    /// Front face for a model matrix with a negative determinant (mirrored scale).
    static constexpr GLenum kMirroredFrontFace = GL_CCW;
};

}  // namespace sr
