#pragma once

#include "vehicle/InputActionDriverSource.h"

namespace sr {

class Engine;
class InputSystem;

/// The player's one input listener for the windowed game: an object kept
/// across scene loads whose listener the player's car reads, fed by the
/// keyboard and game controllers of `input` (the phone profile's touch
/// controls bind to it in the race). Lives as long as the window's game.
class PlayerInputRig {
public:
    PlayerInputRig(Engine& engine, const InputSystem& input, bool phoneProfile);
    PlayerInputRig(const PlayerInputRig&) = delete;
    PlayerInputRig& operator=(const PlayerInputRig&) = delete;

private:
    InputActionDriverSource actions_;
};

}  // namespace sr
