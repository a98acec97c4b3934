#pragma once

#include "platform/core/Component.h"

namespace sr {

/// Spins its object slowly about the world's up axis (turntables and
/// background pieces of the menus): `speed` degrees per second of game time,
/// positive turning right seen from above.
class CamRotator : public Component {
public:
    float speed = 1.0f;

    void Update() override;
};

}  // namespace sr
