#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/MathTypes.h"

namespace sr::math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline const Vector3 kUp{0.0f, 1.0f, 0.0f};
inline const Vector3 kForward{0.0f, 0.0f, 1.0f};
inline const Vector3 kRight{1.0f, 0.0f, 0.0f};

// The small ones are inline: they run in nearly every loop of a physics step.
inline float Clamp(float value, float min, float max) { return std::min(std::max(value, min), max); }
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t);  ///< t clamped to [0, 1]
float InverseLerp(float a, float b, float value);  ///< 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
/// Signed difference target - current wrapped into (-180, 180] degrees.
float DeltaAngle(float current, float target);
float Sign(float value);  ///< 1 for zero and positive values, -1 for negative ones

/// Rotation from Euler angles in degrees, applied Z first, then X, then Y
/// (roll, pitch, yaw), so `Euler(0, yaw, 0)` is a heading.
Quaternion Euler(float pitchDeg, float yawDeg, float rollDeg);
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees, each in [0, 360), that rebuild `q` with `Euler`.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float angleDeg, const Vector3& axis);
/// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Angle in degrees between two directions.
float Angle(const Vector3& from, const Vector3& to);
/// Angle from `from` to `to` in degrees, positive when turning clockwise about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
inline float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
/// Zero vector stays zero.
inline Vector3 Normalized(const Vector3& v) {
    const float m = Magnitude(v);
    return m > 1e-12f ? v / m : Vector3(0.0f);
}

}  // namespace sr::math
