#pragma once

#include "app/CommandLine.h"

namespace sr {

/// Starts the game. Until the garage exists the game is the quick race: with
/// a display a highway battle in a window; without one (or with --headless) a
/// headless battle whose outcome is printed, saying so.
int RunGame(const GlobalOptions& options);

}  // namespace sr
