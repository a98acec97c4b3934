#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace sr {

/// `streetracer sim drive --car ID [--stage 0..3] [--script launch|brake|steer|reverse]
/// [--gearbox auto|manual] [--speed KMH] [--seed N] [--json]`: drives one car headless on a flat
/// test road and prints its figures and the run's.
int RunSimDriveCommand(const GlobalOptions& options, const std::vector<std::string>& args);

}  // namespace sr
