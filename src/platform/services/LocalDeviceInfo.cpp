/*
 * Answers questions about the device from two values fixed at construction: the profile, turned
 * into a device type, and a locale string. The one-argument constructor takes the locale from the
 * environment once, so later changes to those variables are not seen. The language name is worked
 * out from the stored locale at each request.
 */
#include "platform/services/LocalDeviceInfo.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace sr {

namespace {
struct LanguageName {
    std::string_view code;
    std::string_view name;
};
constexpr std::array<LanguageName, 24> kLanguages = {{
    {"ar", "Arabic"},    {"cs", "Czech"},      {"da", "Danish"},  {"de", "German"},     {"el", "Greek"},
    {"en", "English"},   {"es", "Spanish"},    {"fi", "Finnish"}, {"fr", "French"},     {"he", "Hebrew"},
    {"hu", "Hungarian"}, {"id", "Indonesian"}, {"it", "Italian"}, {"ja", "Japanese"},   {"ko", "Korean"},
    {"nl", "Dutch"},     {"no", "Norwegian"},  {"pl", "Polish"},  {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},   {"sv", "Swedish"},    {"tr", "Turkish"}, {"zh", "Chinese"},
}};

// Any profile other than exactly "phone" counts as a desktop.
DeviceType TypeOfProfile(std::string_view profile) {
    return profile == "phone" ? DeviceType::Handheld : DeviceType::Desktop;
}
}  // namespace

LocalDeviceInfo::LocalDeviceInfo(std::string_view deviceProfile)
    : LocalDeviceInfo(deviceProfile, LocaleFromEnvironment()) {}

LocalDeviceInfo::LocalDeviceInfo(std::string_view deviceProfile, std::string localeValue)
    : deviceType_(TypeOfProfile(deviceProfile)), locale_(std::move(localeValue)) {}

std::string LocalDeviceInfo::ApplicationVersion() const { return SR_VERSION; }

std::string LocalDeviceInfo::LocaleFromEnvironment() {
    // The order in which the C library itself looks for the message language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string is passed over like an unset one: with LC_ALL="" and
        // LANG="de_DE" the result is "de_DE".
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

std::string LocalDeviceInfo::LanguageOfLocale(std::string_view locale) {
    std::string code;
    // Takes the leading letters in lower case: "pt_BR.UTF-8" stops at "_" and gives "pt", so
    // Portuguese. "POSIX" gives "posix", which matches no entry.
    for (char c : locale) {
        // The cast matters because `std::isalpha` is undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const LanguageName& language : kLanguages) {
        if (language.code == code) return std::string(language.name);
    }
    return "Unknown";
}

}  // namespace sr
