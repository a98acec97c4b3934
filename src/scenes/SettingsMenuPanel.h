#pragma once

#include "scenes/SettingsMenu.h"

namespace sr {

struct GarageSceneParts;


/// Builds the garage's settings menu ("SettingsMenu", opened by the top bar's
/// SETTINGS) and registers it with the garage's menus. Names for tests and
/// the scripted player: the tabs "ControlsTab", "GameplayTab", "GraphicsTab"
/// and "SoundTab"; the options "TiltOption", "ButtonsOption", "WheelOption",
/// "MphOption", "KmhOption", "AutomaticOption", "ManualOption", "HighQuality",
/// "MediumQuality", "LowQuality"; the sliders "GyroSensSlider",
/// "SteerSensSlider" and "VolumeSlider".
class SettingsMenuPanel {
public:
    static constexpr const char* kMenuObject = "SettingsMenu";

    /// The objects live as long as the scene; `ui` only while the garage is built.
    static SettingsMenu Build(GarageSceneParts& parts);
};

}  // namespace sr
