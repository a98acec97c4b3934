#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr {

/// Game-facing vector and rotation types. Coordinates: Y up, Z forward, X right;
/// a positive rotation about Y turns forward (+Z) towards the right (+X).
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

}  // namespace sr
