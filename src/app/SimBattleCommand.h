#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BattleRequest.h"
#include "app/CommandLine.h"

namespace sr {

class BattleRunner;
struct HeadlessOptions;

/// The options of the battle commands as given on the line, the track still a name.
struct SimBattleArgs {
    std::string track;      ///< empty: the first track
    BattleRequest request;  ///< everything but the track
    bool json = false;
};

/// `streetracer sim battle [--track NAME] [--player-car ID --player-stage S]
/// [--opponent-car ID --opponent-stage S | --rival K] [--seed N] [--json]`:
/// one highway battle headless, the player's car driving itself, and its outcome.
int RunSimBattleCommand(const GlobalOptions& options, const std::vector<std::string>& args);

/// `streetracer sim battles --count N [--jobs N] [same options] [--json]`: N battles on
/// seeds 1..N (or from --seed) and a balancing summary. The battles run on --jobs
/// threads (default: one a core), each from the save's win-rate state as booted, and
/// are summed in seed order: the output is the same whatever the number of jobs.
int RunSimBattlesCommand(const GlobalOptions& options, const std::vector<std::string>& args);

/// The headless game's options from the command line's: the save (booted as a
/// scratch copy), the device profile (`--device`) and the remote configuration.
HeadlessOptions HeadlessOptionsOf(const GlobalOptions& options);

/// The headless game of the battle commands on the save of `options` (a scratch
/// copy), with the track of `args` found and its request checked. Null with
/// `error` set, and `usageError` true when the options name what is not there.
std::unique_ptr<BattleRunner> OpenHeadlessGame(const GlobalOptions& options, SimBattleArgs& args,
                                               std::string& error, bool& usageError);
/// Runs the battle of `args` (track already found) and prints it as `sim battle`
/// does; the exit status. The headless `race` runs its battle here.
int RunHeadlessBattle(BattleRunner& runner, const GlobalOptions& options, const SimBattleArgs& args);

}  // namespace sr
