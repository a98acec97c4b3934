#pragma once

#include <string>

namespace sr {

/// Kinds of device, as the engine reports them.
enum class DeviceType { Unknown, Handheld, Console, Desktop };

/// Questions the game asks about the device it runs on.
class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    /// The system language's English name ("English", "German", ...), "Unknown" when it cannot be told.
    virtual std::string SystemLanguage() const = 0;
    virtual DeviceType GetDeviceType() const = 0;
    /// True when the game runs on Android.
    virtual bool IsAndroid() const = 0;
    virtual std::string ApplicationVersion() const = 0;
};

}  // namespace sr
