#pragma once

#include <array>
#include <functional>
#include <string>

#include "ui/Options.h"

namespace sr {

class Button;
class GameObject;
class UiBuilder;
struct GarageSceneParts;

/// The settings menu as built into the garage: its `Options` component and
/// the tabs, with room below each tab's rows for more. Another piece of the
/// game adds its own entry to a tab in two calls, after the menu is built:
///
///     SettingsMenu settings = SettingsMenuPanel::Build(parts);  // in GarageScene::BuildMenuPanels
///     GameObject& row = settings.AddRow(Options::kGameplayTab, "ConsentRow", "PRIVACY");
///     settings.AddOption(row, "ConsentButton", "CHOICES", 0, 1, [&] { /* ... */ });
///
/// A row is a caption over a line of buttons; `AddOption` places button
/// `index` of `count` evenly along it.
struct SettingsMenu {
    GameObject* root = nullptr;
    Options* options = nullptr;
    std::array<GameObject*, 4> tabs{};  ///< the tab panels, by `Options::Tab`
    const UiBuilder* ui = nullptr;

    /// A new row at the bottom of a tab's rows: the caption and an empty line for its buttons.
    GameObject& AddRow(Options::Tab tab, const char* name, const std::string& caption);
    /// A button of a row (a themed outlined button, keyboard and pad focusable).
    Button& AddOption(GameObject& row, const char* name, const std::string& caption, int index, int count,
                      std::function<void()> onClick);
    /// Room for a block of `height` canvas units at the bottom of a tab's rows; its top edge (from the tab's top).
    float TakeRoom(Options::Tab tab, float height);

    std::array<float, 4> nextTop{};  ///< where each tab's next row starts (negative, from the tab's top)
};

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
