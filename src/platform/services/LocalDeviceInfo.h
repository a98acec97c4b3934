#pragma once

#include <string>
#include <string_view>

#include "platform/services/IDeviceInfo.h"

namespace sr {

/// The device of a desktop build: the language comes from the locale
/// environment (LC_ALL, LC_MESSAGES, LANG, the first one set), the device type
/// from the device profile ("desktop" or "phone", where the phone profile
/// stands for a handheld device).
class LocalDeviceInfo : public IDeviceInfo {
public:
    /// Reads the locale environment now.
    explicit LocalDeviceInfo(std::string_view deviceProfile);
    LocalDeviceInfo(std::string_view deviceProfile, std::string localeValue);

    std::string SystemLanguage() const override { return LanguageOfLocale(locale_); }
    DeviceType GetDeviceType() const override { return deviceType_; }
    bool IsAndroid() const override { return false; }
    std::string ApplicationVersion() const override;

    /// The English name of a locale's language: "en_GB.UTF-8" -> "English";
    /// "C", "POSIX", empty or unlisted -> "Unknown".
    static std::string LanguageOfLocale(std::string_view locale);
    /// The locale in effect from the environment, empty when none is set.
    static std::string LocaleFromEnvironment();

private:
    DeviceType deviceType_;
    std::string locale_;
};

}  // namespace sr
