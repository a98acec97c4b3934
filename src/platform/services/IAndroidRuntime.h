#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/services/IAndroidBuildClass.h"

namespace sr {

/// The engine's bridge to the Android runtime.
class IAndroidRuntime {
public:
    virtual ~IAndroidRuntime() = default;
    /// The package manager's answer for a system feature; none when the current
    /// activity or its package manager is not available.
    virtual std::optional<bool> HasSystemFeature(std::string_view feature) = 0;
    /// The build class, or null when it cannot be reached.
    virtual std::unique_ptr<IAndroidBuildClass> OpenBuildClass() = 0;
};

}  // namespace sr
