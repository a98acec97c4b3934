#include "app/GameRunner.h"

#include "app/RaceCommand.h"

namespace sr {

int RunGame(const GlobalOptions& options) { return RunRaceCommand(options, {}); }

}  // namespace sr
