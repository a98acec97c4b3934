/*
 * Adds a yaw scaled by frame time to the object's rotation.
 */
#include "camera/CamRotator.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"

namespace sr {

void CamRotator::Update() {
    const float degrees = speed * engine().time().deltaTime();
    // Multiplied from the left, so a tilted object still turns about the world's axis.
    transform().SetRotation(math::Euler(0.0f, degrees, 0.0f) * transform().rotation());
}

}  // namespace sr
