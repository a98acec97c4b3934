/*
 * Interpolation, angle and rotation helpers that take and return degrees, with radians used only
 * around the trigonometric calls. Euler and EulerAngles are a pair and must keep the same rotation
 * order and signs.
 */
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace sr::math {

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target avoids overshoot: from 9 towards 10 with a maxDelta of 3 gives 10, not
    // 12.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference is -340, which becomes 20. Exactly -180 becomes 180.
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta <= -180.0f) delta += 360.0f;
    return delta;
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

Quaternion AngleAxis(float angleDeg, const Vector3& axis) {
    return glm::angleAxis(angleDeg * kDeg2Rad, Normalized(axis));
}

Quaternion Euler(float pitchDeg, float yawDeg, float rollDeg) {
    return AngleAxis(yawDeg, kUp) * AngleAxis(pitchDeg, kRight) * AngleAxis(rollDeg, kForward);
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

namespace {
float Wrap360(float deg) {
    float wrapped = std::fmod(deg, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which must become 0.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of yaw * pitch * roll: read the rotated basis vectors.
    const Matrix4x4 m = glm::mat4_cast(glm::normalize(q));
    const Vector3 forward(m[2]);
    const Vector3 right(m[0]);
    const Vector3 up(m[1]);
    // Positive pitch tips forward downwards, hence the minus. The clamp keeps rounding errors from
    // making asin return NaN.
    const float pitch = std::asin(Clamp(-forward.y, -1.0f, 1.0f));
    float yaw;
    float roll;
    if (std::fabs(forward.y) < 0.9999f) {
        yaw = std::atan2(forward.x, forward.z);
        // Both terms carry the same cosine of pitch, which cancels; near vertical it approaches
        // zero, hence the other branch.
        roll = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-right.z, right.x);
        roll = 0.0f;
    }
    return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (glm::dot(f, f) == 0.0f) return Quaternion(1, 0, 0, 0);  // as its magnitude is, without the root
    Vector3 r = glm::cross(up, f);
    // When `up` is parallel to `f` the cross product vanishes, so another axis is chosen that
    // cannot be parallel to `f` too.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
    r = glm::normalize(r);
    // This operand order makes r, u, f right-handed, as the quaternion conversion requires.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    // From +Z to +X about +Y the cross product points along the axis, giving 90; the reverse gives
    // -90.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sq = glm::dot(planeNormal, planeNormal);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length allows a normal of any length: (1, 2, 3) with normal (0, 2,
    // 0) gives (1, 0, 3).
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

}  // namespace sr::math
