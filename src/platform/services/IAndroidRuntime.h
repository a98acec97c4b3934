#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

/// A handle on the Android runtime's android.os.Build class. Destroying it
/// releases the handle, so every path out of a reader releases it.
class IAndroidBuildClass {
public:
    virtual ~IAndroidBuildClass() = default;
    /// A static text field such as "MODEL"; none when it cannot be read.
    virtual std::optional<std::string> GetStaticField(std::string_view name) = 0;
};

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

/// The bridge of a build that does not run on Android: nothing is reachable.
class NoAndroidRuntime : public IAndroidRuntime {
public:
    std::optional<bool> HasSystemFeature(std::string_view) override { return std::nullopt; }
    std::unique_ptr<IAndroidBuildClass> OpenBuildClass() override { return nullptr; }
};

}  // namespace sr
