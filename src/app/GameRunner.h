#pragma once

#include "app/CommandLine.h"
#include "app/RaceCommand.h"

namespace sr {

class GameAssets;
class GameWindow;

/// Starts the game. With a display it boots into the garage in a window (its
/// BATTLE button races the current car); without one (or with --headless) it
/// runs a headless battle whose outcome is printed, saying so.
int RunGame(const GlobalOptions& options);
/// The same under a run control: tests bound it, and the scripted player
/// (`control.driver`) plays the windowed game in place of its real-time loop.
int RunGame(const GlobalOptions& options, const RaceRunControl& control);

/// The booted game drawn in `window`: through its renderer, at the stored
/// "Graphics" level. Frames played at real time (`measureFrames`) say how fast
/// the machine is and let the quality switch act on them; a scripted player's
/// frames run at a fixed step, say nothing, and leave the quality alone.
void ConnectGameToWindow(GameWindow& window, GameAssets& game, bool measureFrames);

}  // namespace sr
