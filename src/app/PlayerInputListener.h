#pragma once

#include "vehicle/InputActionDriverSource.h"

namespace sr {

class Engine;
class InputSystem;

/// The player's one input listener, kept across scene loads and fed by the
/// keyboard and game controllers through the input system's actions (the
/// phone profile's on-screen controls reach it through the race's own
/// controls). Lives as long as the windowed game.
class PlayerInputListener {
public:
    PlayerInputListener(Engine& engine, InputSystem& input, bool phoneProfile);

private:
    InputActionDriverSource actions_;
};

}  // namespace sr
