#pragma once

namespace sr {

class IAndroidRuntime;
class IDeviceInfo;

/// Device checks without state, asked by driver input and the settings menu.
class PlatformTools {
public:
    /// The Play Games PC feature on Android; elsewhere (or when the package
    /// manager cannot be asked) a desktop device type or an emulator.
    static bool isPC(const IDeviceInfo& device, IAndroidRuntime& android);
    /// True when the Android build fields describe an emulator; false on any
    /// failure to read them. Comparisons are case-sensitive.
    static bool isEmulator(IAndroidRuntime& android);

    static constexpr const char* PcFeature = "com.google.android.play.feature.HPE_EXPERIENCE";
};

}  // namespace sr
