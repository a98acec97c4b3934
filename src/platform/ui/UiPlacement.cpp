/*
 * Inverts an element's map to the canvas and measures its size factor.
 */
#include "platform/ui/UiPlacement.h"

#include <cmath>

#include <glm/mat2x2.hpp>
#include <glm/matrix.hpp>

namespace sr {

Vector2 UiPlacement::ToLocal(const Vector2& canvasPoint) const {
    return Vector2(glm::inverse(toCanvas) * glm::vec3(canvasPoint, 1.0f));
}

// Scales of 2 and 8 give determinant 16, so 4.
float UiPlacement::scale() const { return std::sqrt(std::abs(glm::determinant(glm::mat2(toCanvas)))); }

}  // namespace sr
