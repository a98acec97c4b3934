/*
 * Decides whether the game runs on a PC or in an emulator. On Android the feature lookup answers
 * first; without an answer, the device type and then the build fields decide.
 */
#include "boot/PlatformTools.h"

#include <memory>
#include <string>

#include "platform/services/IAndroidRuntime.h"
#include "platform/services/IDeviceInfo.h"

namespace sr {

namespace {
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

bool PlatformTools::isPC(const IDeviceInfo& device, IAndroidRuntime& android) {
    if (device.IsAndroid()) {
        // A false is final too: an emulator that reports the feature as absent is not a PC. Only
        // an empty answer falls through.
        if (const std::optional<bool> pc = android.HasSystemFeature(PcFeature)) return *pc;
    }
    return device.GetDeviceType() == DeviceType::Desktop || isEmulator(android);
}

bool PlatformTools::isEmulator(IAndroidRuntime& android) {
    // The handle is released when `build` goes out of scope, on every path.
    const std::unique_ptr<IAndroidBuildClass> build = android.OpenBuildClass();
    if (!build) return false;
    const auto model = build->GetStaticField("MODEL");
    const auto product = build->GetStaticField("PRODUCT");
    const auto manufacturer = build->GetStaticField("MANUFACTURER");
    const auto brand = build->GetStaticField("BRAND");
    const auto device = build->GetStaticField("DEVICE");
    // One unreadable field gives false, even when another already names an emulator.
    if (!model || !product || !manufacturer || !brand || !device) return false;
    // Brand and device must both start with "generic"; the product must match whole, so
    // "google_sdk_x86" fails that test.
    return Contains(*model, "google_sdk") || Contains(*model, "Emulator") ||
           Contains(*model, "Android SDK built for x86") || Contains(*manufacturer, "Genymotion") ||
           (StartsWith(*brand, "generic") && StartsWith(*device, "generic")) || *product == "google_sdk";
}

}  // namespace sr
