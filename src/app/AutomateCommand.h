#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace sr {

/// `streetracer automate SCRIPT [--out DIR] [--size WxH]`: boots the game as
/// `streetracer` does and plays the script's steps in it, in a window when
/// there is a display and offscreen when there is none (or with --headless).
/// Without --data-dir it plays a new game in a scratch folder, removed after.
/// Exit 0 when every step holds, 1 at the first that does not (its line, the
/// step and why on standard error), 2 for a script that cannot be read or a
/// line that does not parse.
int RunAutomateCommand(const GlobalOptions& options, const std::vector<std::string>& args);

}  // namespace sr
