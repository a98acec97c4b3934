#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/MathUtil.h"
#include "platform/render/GlConventions.h"

namespace sr {

Matrix4x4 Camera::ViewMatrix() const {
    // Rigid inverse of the camera's pose (its scale never enters the view).
    const Transform& t = transform();
    const Matrix4x4 pose = glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return GlConventions::GameToGlEye() * glm::inverse(pose);
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    Matrix4x4 projection = glm::perspective(fieldOfView * math::kDeg2Rad, aspect > 0.0f ? aspect : 1.0f,
                                            nearClipPlane, farClipPlane);
    // An off-centre frustum: clip x and y gain a share of the eye depth, so every point moves
    // by the same fraction of the viewport (the viewport spans 2 in normalised coordinates).
    projection[2][0] = -2.0f * lensShift.x;
    projection[2][1] = -2.0f * lensShift.y;
    return projection;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint, float aspect) const {
    const Vector4 eye = ViewMatrix() * Vector4(worldPoint, 1.0f);
    const Vector4 clip = ProjectionMatrix(aspect) * eye;
    const float distance = -eye.z;
    if (clip.w == 0.0f) return {0.5f, 0.5f, distance};
    const Vector3 ndc = Vector3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

}  // namespace sr
