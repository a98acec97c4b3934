#pragma once

namespace sr {

class GameAssets;
class GameWindow;

/// Plays a booted game in its window in place of the real-time loop: the
/// scripted player steps the frames itself, feeds its input through the
/// window and reads the screen and the store between frames.
class GameDriver {
public:
    virtual ~GameDriver() = default;
    /// Called once the game has booted into `game` and its first scene is
    /// asked for; plays until done and returns the command's exit status.
    virtual int Play(GameWindow& window, GameAssets& game) = 0;
};

}  // namespace sr
