/*
 * Builds the settings menu once, as a panel that starts switched off, and hands back a
 * SettingsMenu through which more entries can be laid out. Build makes the root with its Options
 * component, then one button and one content panel for each tab, and then lets a builder fill each
 * panel from the top down. Rows and slider blocks take their place from a cursor kept for each tab
 * in nextTop, so the order of the calls is the order on screen. Clicks go through listeners into
 * Options, which also receives pointers to the images and panels made here. When a tab shows, the
 * root's height is fitted to that tab's lowest element.
 */
#include "scenes/SettingsMenuPanel.h"

#include <algorithm>

#include "boot/PlatformTools.h"
#include "garage/GarageMenuSwitcher.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "ui/GyroSensitivitySlider.h"
#include "ui/SteerSensitivitySlider.h"
#include "ui/UiBuilder.h"
#include "ui/UiFitToScreen.h"
#include "ui/UiTheme.h"
#include "ui/VolumeSlider.h"

namespace sr {
namespace {

using T = UiTheme;

constexpr float kPanelWidth = SettingsMenu::kPanelWidth;
// Vertical offsets count upwards from the anchor, so places below the top edge are negative here
// and in kContentTop.
constexpr float kPanelTop = -(T::kTopBarHeight + 2.0f * T::kGrid);
constexpr float kInset = SettingsMenu::kInset;
constexpr float kCaptionHeight = SettingsMenu::kCaptionHeight;
constexpr float kTabGap = 1.5f * T::kGrid;
// Where the first row of a tab starts: below the inset, the row of tab buttons and a gap of four
// grid steps.
constexpr float kContentTop = -(kInset + T::kButtonHeight + 4.0f * T::kGrid);
constexpr float kSliderBlockHeight = 132.0f;

// The position in both arrays is an Options::Tab value. Build stores button and panel i under
// index i, and the builders find them again with kControlsTab and its fellows, so a new order here
// has to match that enum.
const char* const kTabNames[4] = {"ControlsTab", "GameplayTab", "GraphicsTab", "SoundTab"};
const char* const kTabCaptions[4] = {"CONTROLS", "GAMEPLAY", "GRAPHICS", "SOUND"};

/// A captioned slider with its value at the right; the block's object is what shows or hides.
struct SliderBlock {
    // The pointers are borrowed: the scene's objects own what they point to.
    GameObject* root = nullptr;
    Slider* slider = nullptr;
    Text* value = nullptr;
};

// Takes the block's height from the tab's cursor, then hangs caption, value and slider under one
// root. The root's pivot is its top left corner, so `top` is directly its upper edge.
SliderBlock MakeSliderBlock(SettingsMenu& menu, Options::Tab tab, const char* name, const char* sliderName,
                            const char* caption) {
    const UiBuilder& ui = *menu.ui;
    const float top = menu.TakeRoom(tab, kSliderBlockHeight);
    SliderBlock block;
    GameObject& root = ui.Element(name, *menu.tabs[tab], Vector2(0.0f, 1.0f), Vector2(kInset, top),
                                  Vector2(kPanelWidth - 2.0f * kInset, kSliderBlockHeight), Vector2(0.0f, 1.0f));
    block.root = &root;
    ui.Label("Caption", root, Vector2(0.0f, 1.0f), Vector2(0.0f, -kCaptionHeight / 2.0f),
             Vector2(480.0f, kCaptionHeight), caption, T::kLabelSize, true, TextAlignment::MiddleLeft, T::kLabel);
    // Left empty here; BindSlider passes the label on to the component as its valueText.
    block.value = &ui.Label("Value", root, Vector2(1.0f, 1.0f), Vector2(0.0f, -kCaptionHeight / 2.0f),
                            Vector2(160.0f, kCaptionHeight), "", T::kBodySize, true, TextAlignment::MiddleRight,
                            T::kAccent);
    GameObject& sliderObject = ui.Element(sliderName, root, Vector2(0.5f, 1.0f), Vector2(0.0f, -84.0f),
                                          Vector2(kPanelWidth - 2.0f * kInset - 32.0f, 48.0f));
    block.slider = &sliderObject.AddComponent<Slider>();
    block.slider->fillColor = T::kAccent;
    block.slider->tints = T::ButtonTints();
    return block;
}

// Sets what the three slider components have in common, so Component must offer thisSlider, store,
// valueText and valChanged(). The component sits on the block's root and therefore goes inactive
// together with the caption and the slider.
template <typename Component>
Component& BindSlider(const SliderBlock& block, GameAssets& assets) {
    auto& component = block.root->AddComponent<Component>();
    component.thisSlider = block.slider;
    component.store = &assets.store;
    component.valueText = block.value;
    // The listener holds a plain reference to the component. That works because the slider is a
    // child of the object carrying the component, so they belong to the same block.
    block.slider->onValueChanged.AddListener([&component](float) { component.valChanged(); });
    return component;
}

void BuildControlsTab(SettingsMenu& menu, GameAssets& assets) {
    // The click handlers below capture this reference, which is bound to the component on the
    // menu's root and not to a local object, so they stay usable after the builder returns.
    Options& options = *menu.options;
    GameObject& steering = menu.AddRow(Options::kControlsTab, "SteeringRow", "STEERING");
    options.AC = menu.AddOption(steering, "TiltOption", "TILT", 0, 3, [&options] { options.useAccelerometer(); })
                     .GetComponent<Image>();
    options.BT = menu.AddOption(steering, "ButtonsOption", "BUTTONS", 1, 3, [&options] { options.useButtons(); })
                     .GetComponent<Image>();
    options.STR = menu.AddOption(steering, "WheelOption", "WHEEL", 2, 3, [&options] { options.useSteeringWheel(); })
                      .GetComponent<Image>();

    // The two sensitivity sliders share a place: only the one of the chosen mode shows.
    const float sharedTop = menu.nextTop[Options::kControlsTab];
    const SliderBlock gyro = MakeSliderBlock(menu, Options::kControlsTab, "GyroSensitivity", "GyroSensSlider",
                                             "TILT SENSITIVITY");
    // The first block has moved the cursor down. Setting it back gives the second block the same
    // top, and afterwards the cursor stands below one block instead of two.
    menu.nextTop[Options::kControlsTab] = sharedTop;
    const SliderBlock steer = MakeSliderBlock(menu, Options::kControlsTab, "SteerSensitivity", "SteerSensSlider",
                                              "WHEEL SENSITIVITY");
    BindSlider<GyroSensitivitySlider>(gyro, assets).inputSettingsManager = &assets.inputSettingsManager;
    BindSlider<SteerSensitivitySlider>(steer, assets).inputSettingsManager = &assets.inputSettingsManager;
    // Options gets the blocks' roots, not the sliders, so switching one off takes its caption and
    // value along.
    options.gyroSensitivitySlider = gyro.root;
    options.steerSensitivitySlider = steer.root;
}

void BuildGameplayTab(SettingsMenu& menu) {
    Options& options = *menu.options;
    // The last two numbers of AddOption are the place in the row and how many options share it;
    // both options of a row have to name the same count.
    GameObject& units = menu.AddRow(Options::kGameplayTab, "UnitsRow", "SPEED UNIT");
    options.KPH = menu.AddOption(units, "KmhOption", "KM/H", 0, 2, [&options] { options.useKMH(); })
                      .GetComponent<Image>();
    options.MPH = menu.AddOption(units, "MphOption", "MPH", 1, 2, [&options] { options.useMPH(); })
                      .GetComponent<Image>();
    GameObject& gearbox = menu.AddRow(Options::kGameplayTab, "GearboxRow", "GEARBOX");
    options.AT = menu.AddOption(gearbox, "AutomaticOption", "AUTOMATIC", 0, 2, [&options] { options.useAutomatic(); })
                     .GetComponent<Image>();
    options.MN = menu.AddOption(gearbox, "ManualOption", "MANUAL", 1, 2, [&options] { options.useManual(); })
                     .GetComponent<Image>();
}

void BuildGraphicsTab(SettingsMenu& menu) {
    Options& options = *menu.options;
    GameObject& quality = menu.AddRow(Options::kGraphicsTab, "QualityRow", "QUALITY");
    options.HI = menu.AddOption(quality, "HighQuality", "HIGH", 0, 3, [&options] { options.setHi(); })
                     .GetComponent<Image>();
    options.MED = menu.AddOption(quality, "MediumQuality", "MEDIUM", 1, 3, [&options] { options.setMid(); })
                      .GetComponent<Image>();
    options.LOW = menu.AddOption(quality, "LowQuality", "LOW", 2, 3, [&options] { options.setLow(); })
                      .GetComponent<Image>();
    // Reserves room for the note through the cursor as well, so that an entry added to this tab
    // later starts below it.
    const float top = menu.TakeRoom(Options::kGraphicsTab, 72.0f);
    menu.ui->Label("QualityNote", *menu.tabs[Options::kGraphicsTab], Vector2(0.0f, 1.0f),
                   Vector2(kInset, top - 20.0f), Vector2(kPanelWidth - 2.0f * kInset, 36.0f),
                   "On a slow machine the game lowers it by itself", T::kLabelSize, false,
                   TextAlignment::MiddleLeft, T::kLabel);
}

// The volume callback keeps a reference to `assets`, which therefore has to outlive the menu.
void BuildSoundTab(SettingsMenu& menu, GameAssets& assets) {
    const SliderBlock volume = MakeSliderBlock(menu, Options::kSoundTab, "Volume", "VolumeSlider", "VOLUME");
    volume.slider->minValue = 0.0f;
    volume.slider->maxValue = 100.0f;
    auto& slider = BindSlider<VolumeSlider>(volume, assets);
    // Fades built later (the shutters, the pause) go up to the volume set here.
    slider.onVolumeChanged = [&assets](float value) { assets.appliedSettings.masterVolume = value; };
}

/// Sets the panel's height to reach just below the lowest element of a tab (all laid out from the top).
void FitToTab(GameObject& panel, const GameObject& tab) {
    // Starting at the content's top means a tab without children still gives kInset - kContentTop,
    // the height Build first gives the root.
    float lowest = kContentTop;
    for (const Transform* child : tab.transform().children()) {
        const auto* rect = child->gameObject().GetComponent<RectTransform>();
        if (rect == nullptr) continue;
        // The child's bottom edge: with y = -200, a height of 132 and a pivot at the top (1) it is
        // -332; with a centred pivot (0.5) it would be -266. Inactive children count too, which
        // does no harm for the two sensitivity blocks because they cover the same place.
        lowest = std::min(lowest, rect->anchoredPosition.y - rect->sizeDelta.y * rect->pivot.y);
    }
    // `lowest` is negative, so subtracting it adds: -332 gives 332 plus the inset as bottom
    // margin. The root's pivot is at its top, so the panel grows downwards and the tab buttons
    // stay put.
    if (auto* rect = panel.GetComponent<RectTransform>()) rect->sizeDelta.y = kInset - lowest;
}

}  // namespace

SettingsMenu SettingsMenuPanel::Build(GarageSceneParts& parts) {
    const UiBuilder& ui = parts.ui;
    GameAssets& assets = parts.assets;
    SettingsMenu menu;
    // This pointer is good just while the garage is being built, so the returned menu can take new
    // entries during that time and not later.
    menu.ui = &ui;
    GameObject& root = ui.Panel(kMenuObject, parts.menuCanvas, Vector2(0.0f, 1.0f), Vector2(T::kSafeMargin, kPanelTop),
                                Vector2(kPanelWidth, kInset - kContentTop), Vector2(0.0f, 1.0f));
    root.SetActive(false);  // components added from here on wake when the menu opens
    menu.root = &root;
    auto& fit = root.AddComponent<UiFitToScreen>();
    fit.input = parts.options.input;
    // kPanelTop is negative; the reserved strip is given as a positive height.
    fit.reservedTop = -kPanelTop;
    fit.reservedBottom = T::kSafeMargin;

    Options& options = root.AddComponent<Options>();
    menu.options = &options;
    options.store = &assets.store;
    options.quality = &assets.qualitySettings;
    options.isPC = PlatformTools::isPC(assets.device, assets.androidRuntime);
    options.selected = T::kAccent;
    options.open = T::kSecondaryFace;
    options.selectedText = T::kOnAccent;
    options.openText = T::kText;

    // On a desktop the controls tab is hidden: the other three share the row.
    const int shownTabs = options.isPC ? 3 : 4;
    // The row's width less the gaps, shared equally. With 920 units and a gap of 10, three tabs
    // get (920 - 20) / 3 = 300 and four get (920 - 30) / 4 = 222.5.
    const float tabWidth =
        (kPanelWidth - 2.0f * kInset - static_cast<float>(shownTabs - 1) * kTabGap) / static_cast<float>(shownTabs);
    // In the same order as kTabNames. Each function is moved out once by the loop, so the array is
    // spent afterwards.
    std::function<void()> activate[4] = {[&options] { options.ActivateControlsMenu(); },
                                         [&options] { options.ActivateGameplayMenu(); },
                                         [&options] { options.ActivateGraphicsMenu(); },
                                         [&options] { options.ActivateSoundMenu(); }};
    for (int i = 0; i < 4; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The controls tab stands last, so hiding it on a desktop leaves no gap between the others.
        const float slot = static_cast<float>(i == Options::kControlsTab ? 3 : i - 1);
        // Tabs 1, 2 and 3 take slots 0, 1 and 2, and the controls tab takes slot 3. With three
        // shown tabs that slot begins past the right inset, but the button is still created,
        // because ControlsButton needs an object to point at.
        Button& tab = ui.ThemedButton(kTabNames[i], root, Vector2(0.0f, 1.0f),
                                      Vector2(kInset + slot * (tabWidth + kTabGap), -kInset),
                                      Vector2(tabWidth, T::kButtonHeight), kTabCaptions[i], ButtonStyle::Secondary,
                                      Vector2(0.0f, 1.0f), T::kLabelSize + 1.0f);
        tab.onClick.AddListener(std::move(activate[i]));
        options.tabImages[index] = tab.GetComponent<Image>();
        // Stretched over the root, so that the children's offsets from the top are also offsets
        // from the root's top, as FitToTab assumes.
        GameObject& panel = ui.Stretched(kTabCaptions[i], root);
        panel.SetActive(false);
        // onTabShown later takes a copy of this array, since `menu` is a local returned by value;
        // the copy points at the same panels and so sees their later children.
        menu.tabs[index] = &panel;
        menu.nextTop[index] = kContentTop;
    }
    options.ControlsButton = &options.tabImages[Options::kControlsTab]->gameObject();
    options.ControlsMenu = menu.tabs[Options::kControlsTab];
    options.GameplayMenu = menu.tabs[Options::kGameplayTab];
    options.GraphicsMenu = menu.tabs[Options::kGraphicsTab];
    options.SoundMenu = menu.tabs[Options::kSoundTab];

    // The builders rely on the loop above: they use the tab panels and the cursors it has set.
    BuildControlsTab(menu, assets);
    BuildGameplayTab(menu);
    BuildGraphicsTab(menu);
    BuildSoundTab(menu, assets);

    // The panel is as tall as the open tab's rows, measured when it shows (entries added later count too).
    options.onTabShown = [&root, tabs = menu.tabs](int tab) { FitToTab(root, *tabs[static_cast<std::size_t>(tab)]); };
    parts.menus.RegisterMenu(GarageMenuSwitcher::kSettingsMenu, "SETTINGS", root);
    return menu;
}

}  // namespace sr
