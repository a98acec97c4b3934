/*
 * Shared helpers for the commands: one turns the optional --data-dir into the save folder to use,
 * the other prints a usage error and returns its exit status.
 */
#include "app/CommandArgs.h"

#include <iostream>
#include <optional>

#include "platform/store/DataDirectory.h"

namespace sr {

std::filesystem::path CommandDataDir(const GlobalOptions& options) {
    return DataDirectory::Resolve(options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir)
                                                  : std::nullopt);
}

int CommandUsageError(std::string_view command, std::string_view message, std::string_view usage) {
    std::cerr << "streetracer " << command << ": " << message << "\n" << usage << "\n";
    return kExitUsage;
}

}  // namespace sr
