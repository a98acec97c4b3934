#pragma once

#include "app/CommandLine.h"

namespace sr {

/// Starts the game: in a window when one can be opened, otherwise headless.
int RunGame(const GlobalOptions& options);

}  // namespace sr
