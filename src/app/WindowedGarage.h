#pragma once

#include "app/CommandLine.h"
#include "app/RaceCommand.h"

namespace sr {

class GameWindow;

/// The game in its window: the save booted into "Garage_scene", where the
/// player lives between races. The garage's battle button races the current
/// car against the current rival on the first track; the race's end card
/// races again or goes back to the garage; the garage's back button on its
/// own screen quits. Runs the window's loop (or `control.driver`) and returns
/// the exit status.
int RunWindowedGarage(GameWindow& window, const GlobalOptions& options, const RaceRunControl& control);

}  // namespace sr
