#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/WindowOptions.h"

namespace sr {

/// Options every command understands, wherever they stand on the line.
struct GlobalOptions {
    std::optional<std::string> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> device;        ///< "desktop" or "phone"
    std::optional<std::string> remoteConfig;  ///< address of the remote configuration
    std::optional<std::string> analyticsUrl;  ///< where analytics batches are posted
    bool headless = false;
    WindowOptions window;  ///< size from --windowed WxH, --fullscreen
};

/// Exit statuses of the command line.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

/// Parses the command line, runs the game or the subcommand, returns the exit status.
int RunCommandLine(int argc, char** argv);
/// The same, from a list of arguments (without the program name); for tests.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace sr
