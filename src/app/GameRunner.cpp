#include "app/GameRunner.h"

#include "app/RaceCommand.h"

namespace sr {

int RunGame(const GlobalOptions& options) { return RunGame(options, RaceRunControl{}); }

int RunGame(const GlobalOptions& options, const RaceRunControl& control) {
    return RunRace(options, {}, control);
}

}  // namespace sr
