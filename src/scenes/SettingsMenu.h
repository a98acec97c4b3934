#pragma once

#include <array>
#include <functional>
#include <string>

#include "ui/Options.h"
#include "ui/UiTheme.h"

namespace sr {

class Button;
class GameObject;
class UiBuilder;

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
    // Layout, canvas units: a side panel at the left, so the car on its turntable stays in view.
    static constexpr float kPanelWidth = 760.0f;
    static constexpr float kInset = 3.0f * UiTheme::kGrid;  ///< the panel's inner margin
    static constexpr float kCaptionHeight = 40.0f;          ///< a row's caption
    static constexpr float kRowHeight = kCaptionHeight + UiTheme::kButtonHeight + 3.0f * UiTheme::kGrid;
    static constexpr float kOptionGap = 2.0f * UiTheme::kGrid;  ///< between a row's buttons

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

}  // namespace sr
