#pragma once

#include <optional>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameWindow.h"

namespace sr {

class GameDriver;

/// `streetracer race [--track NAME] [--car ID]`: boots the game and goes
/// straight into a highway battle against the current rival on that track,
/// played in a window with the keyboard or a game controller (the on-screen
/// controls in the phone profile): the self-driving start, the fade-in, the
/// 3-2-1-GO and the hand-over; Esc pauses; at the end a card offers to race
/// again or to quit. Without a display (or with --headless) it runs the
/// battle headless, the car driving itself, and prints the outcome.
int RunRaceCommand(const GlobalOptions& options, const std::vector<std::string>& args);

/// How a race runs beyond its options (tests bound it and use the offscreen driver as a display).
struct RaceRunControl {
    WindowedRunLimits limits;
    bool assumeDisplay = false;  ///< open the window even when no display is named
    /// Plays the window in place of the real-time loop; with a driver a window
    /// that cannot be opened is a failure, never a headless battle instead.
    GameDriver* driver = nullptr;
    /// The privacy answer standing for the run when the save holds none; none: the game asks.
    std::optional<bool> consentPreset;
};
int RunRace(const GlobalOptions& options, const std::vector<std::string>& args,
            const RaceRunControl& control);

/// True when a display is there to open a window on.
bool DisplayAvailable();

}  // namespace sr
