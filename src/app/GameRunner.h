#pragma once

#include "app/CommandLine.h"
#include "app/RaceCommand.h"

namespace sr {

/// Starts the game. With a display it boots into the garage in a window (its
/// BATTLE button races the current car); without one (or with --headless) it
/// runs a headless battle whose outcome is printed, saying so.
int RunGame(const GlobalOptions& options);
/// The same under a run control: tests bound it, and the scripted player
/// (`control.driver`) plays the windowed game in place of its real-time loop.
int RunGame(const GlobalOptions& options, const RaceRunControl& control);

}  // namespace sr
