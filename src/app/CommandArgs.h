#pragma once

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <type_traits>

#include "app/CommandLine.h"

namespace sr {

/// Reads `text` as one number of `Number`'s type, all of it: "12", not "12x"
/// nor ""; a floating-point one must be finite. False leaves `out` unspecified.
template <typename Number>
bool ParseWholeArgument(std::string_view text, Number& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    if (error != std::errc() || stop != end) return false;
    if constexpr (std::is_floating_point_v<Number>) return std::isfinite(out);
    return true;
}

/// The folder of the save the command runs on: `--data-dir`, else the default one.
std::filesystem::path CommandDataDir(const GlobalOptions& options);

/// Reports a usage error of `command` ("sim battle") on standard error as
/// "streetracer COMMAND: MESSAGE" followed by the command's `usage` line(s);
/// returns the usage exit status.
int CommandUsageError(std::string_view command, std::string_view message, std::string_view usage);

}  // namespace sr
