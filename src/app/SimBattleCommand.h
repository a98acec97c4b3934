#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace sr {

/// `streetracer sim battle [--track NAME] [--player-car ID --player-stage S]
/// [--opponent-car ID --opponent-stage S | --rival K] [--seed N] [--json]`:
/// one highway battle headless, the player's car driving itself, and its outcome.
int RunSimBattleCommand(const GlobalOptions& options, const std::vector<std::string>& args);

/// `streetracer sim battles --count N [same options] [--json]`: N battles on
/// seeds 1..N (or from --seed) and a balancing summary.
int RunSimBattlesCommand(const GlobalOptions& options, const std::vector<std::string>& args);

}  // namespace sr
