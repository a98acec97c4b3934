#pragma once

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

}  // namespace sr
