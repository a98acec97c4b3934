#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace sr {

/// `streetracer screenshot --track NAME --at SECONDS [--out FILE.png] [--size WxH]`:
/// runs a highway battle on that track headless for that long (the player's
/// car driving itself) and draws that moment offscreen (no display needed)
/// into a PNG. Without --track it draws the demo scene (`--night` for its
/// night look).
int RunScreenshotCommand(const GlobalOptions& options, const std::vector<std::string>& args);

}  // namespace sr
