#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace sr {

/// `streetracer prefs list | get KEY | set KEY VALUE [--int]`: reads and writes
/// the preference store of the data folder, for support, debugging and tests.
/// `get` of a missing key prints nothing and exits 1.
int RunPrefsCommand(const GlobalOptions& options, const std::vector<std::string>& args);

}  // namespace sr
