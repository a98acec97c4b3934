#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace sr {

/// `streetracer screenshot [--out FILE.png] [--size WxH] [--night]`: renders
/// one frame of the demo scene offscreen (no display needed) into a PNG.
int RunScreenshotCommand(const GlobalOptions& options, const std::vector<std::string>& args);

}  // namespace sr
