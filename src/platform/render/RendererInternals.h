#pragma once

// Shared by the renderer's source files only: the uniform locations of its
// programs and the small GL and culling helpers both passes use.

#include <GL/glcorearb.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/MathTypes.h"
#include "platform/render/Renderer.h"

namespace sr {

struct Renderer::Locations {
    // lit program
    GLint model, normalMatrix, viewProjection, instanced;
    GLint color, alphaScale, emission, unlit, diffuse, specular, shininess, metallic, reflectivity, clearCoat,
        sparkle, detail, detailScale, detailStrength;
    GLint cameraPos, sunDirection, sunColor, ambientSky, ambientGround, fogColor, fogDensity;
    GLint skyZenith, skyHorizon, groundColor, exposure;
    GLint lightCount, lightPosition, lightColor, lightSpot, lightSpotInner;
    GLint shadowOn, shadowViewProjection, shadowMap, shadowTexel;
    // shadow program
    GLint shadowModelViewProjection, shadowViewProjectionOnly, shadowInstanced;
    // sky program
    GLint skyInverseViewProjection, skyCameraPos, skySunDirection, skySunColor, skySunDisc, skyStars;
    GLint skyZenith2, skyHorizon2, skyGround2, skyExposure;
    // particle program
    GLint particleViewProjection, particleCameraPos, particleFogColor, particleFogDensity, particleExposure;
};

namespace render_detail {

inline void SetMatrix(GLint location, const Matrix4x4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
inline void SetVector(GLint location, const Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }

/// Frustum planes (a, b, c, d with the normal pointing inside) of a view-projection matrix.
inline void FrustumPlanes(const Matrix4x4& m, Vector4 planes[6]) {
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
    for (int i = 0; i < 6; ++i) planes[i] /= glm::length(Vector3(planes[i]));
}

inline bool SphereVisible(const Vector4 planes[6], const Vector3& centre, float radius) {
    for (int i = 0; i < 6; ++i) {
        if (glm::dot(Vector3(planes[i]), centre) + planes[i].w < -radius) return false;
    }
    return true;
}

}  // namespace render_detail
}  // namespace sr
