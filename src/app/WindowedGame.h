#pragma once

#include "app/CommandLine.h"

namespace sr {

/// Bounds a windowed run (tests run a few frames and stop).
struct WindowedRunLimits {
    int maxFrames = 0;  ///< 0: until the window is closed or Esc is pressed
};

/// What became of a windowed run.
struct WindowedRunResult {
    bool windowOpened = false;  ///< false: no window could be opened (the caller may run headless)
    int exitStatus = kExitOk;
    long long frames = 0;
};

/// Opens the window and runs the loop at real time, drawing the active scene
/// (for now the demo scene), with input, UI and sound, until the window is
/// closed or Esc is pressed. F3 shows the frame's draw statistics.
WindowedRunResult RunWindowed(const GlobalOptions& options, const WindowedRunLimits& limits = {});

}  // namespace sr
