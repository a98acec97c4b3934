#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FreeDriveRequest.h"
#include "app/TournamentRequest.h"

namespace sr {

/// `streetracer sim freedrive [--track NAME] [--car ID [--stage S]] [--seconds S] [--json]`:
/// one free drive headless, the car driving itself through the free-ride traffic
/// until it is wrecked or stops after S seconds (120 by default): distance, score,
/// close calls, collisions, how it ended, the simulated time and the reward.
int RunSimFreeDriveCommand(const GlobalOptions& options, const std::vector<std::string>& args);

/// `streetracer sim tournament [--track NAME] [--car ID [--stage S]] [--cup ID] [--json]`:
/// one cup headless: the bet taken from the save's wallet (a scratch copy), its
/// battles raced with the car driving itself until the run ends, each battle's
/// result, the cup's outcome and the payout.
int RunSimTournamentCommand(const GlobalOptions& options, const std::vector<std::string>& args);

/// The free drive's JSON object, the command line's keys in a fixed form.
std::string FreeDriveOutcomeJson(const FreeDriveOutcome& outcome);
std::string FreeDriveOutcomeText(const FreeDriveOutcome& outcome);
/// The cup's JSON object, its battles in order.
std::string TournamentOutcomeJson(const TournamentOutcome& outcome);
std::string TournamentOutcomeText(const TournamentOutcome& outcome);

}  // namespace sr
