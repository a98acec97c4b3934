/*
 * Builds the stance side panel as a tree of UI objects and wires a StanceMenuController to it.
 * Build makes the shell and header first, then three axle toggles in one group, four slider blocks
 * and the suspension row, and copies the resulting pointers into the controller's fields. The
 * wallet, tuning experience, car list and shop are passed as addresses inside GameAssets, so the
 * assets must outlive the panel. No car value is read here: the controller reaches the car through
 * the shownCar callback and the rest of the garage through the callbacks in links.
 */
#include "scenes/StancePanel.h"

#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "scenes/GameAssets.h"
#include "scenes/TuningSidePanel.h"
#include "tuning/SliderIndicatorsController.h"
#include "tuning/StanceMenuController.h"
#include "tuning/SuspensionPartTuningController.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {

constexpr float kPanelWidth = TuningSidePanel::kWidth;
constexpr float kPanelHeight = TuningSidePanel::kHeight;
constexpr float kRowHeight = TuningSidePanel::kRowHeight;
constexpr float kPad = TuningSidePanel::kPad;

/// A labelled slider with its value and, optionally, its bars.
struct SliderBlock {
    Slider* slider = nullptr;
    Text* value = nullptr;
    // Stays null for a block built with a bar count of 0, as the brake balance is; check it before
    // use.
    SliderIndicatorsController* bars = nullptr;
};

// Lays out one block 140 units tall, hanging from `top`: caption, value and unit in the first
// line, the slider centred 76 units below the edge and the bars 118 below. The slider gets no
// range here and the value only a placeholder "0", so both still have to be filled in through the
// returned pointers.
SliderBlock MakeSliderBlock(const UiBuilder& ui, GameObject& parent, const char* name, const char* caption,
                            const char* unit, float top, int barCount) {
    SliderBlock block;
    GameObject& object = ui.Element(name, parent, {0.5f, 1.0f}, {0.0f, top}, {kPanelWidth - 2 * kPad, 140.0f},
                                    {0.5f, 1.0f});
    ui.Label("Caption", object, {0.0f, 1.0f}, {kPad, -22.0f}, {360.0f, 36.0f}, caption, UiTheme::kLabelSize, true,
             TextAlignment::MiddleLeft, UiTheme::kLabel);
    block.value = &ui.Label("Value", object, {1.0f, 1.0f}, {-kPad - 64.0f, -22.0f}, {140.0f, 40.0f}, "0",
                            UiTheme::kBodySize, true, TextAlignment::MiddleRight, UiTheme::kAccent);
    ui.Label("Unit", object, {1.0f, 1.0f}, {-kPad, -22.0f}, {60.0f, 40.0f}, unit, UiTheme::kLabelSize, false,
             TextAlignment::MiddleRight, UiTheme::kLabel);
    const std::string sliderName = std::string(name) + "Slider";
    // The handle's ends sit over the middles of the end bars, so each whole value stands over its bar.
    const float barsWidth = kPanelWidth - 4 * kPad;
    // The 9 is the bar count the callers pass, not `barCount` itself. With bars 900 wide, each
    // step is 100 and the bar centres run from 50 to 850; a centred slider of 900 - 100 = 800 has
    // its ends on exactly those two points. Another bar count needs another divisor here.
    const float sliderWidth = barsWidth - barsWidth / 9.0f;
    GameObject& sliderObject = ui.Element(sliderName.c_str(), object, {0.5f, 1.0f}, {0.0f, -76.0f},
                                          {sliderWidth, 44.0f}, {0.5f, 0.5f});
    block.slider = &sliderObject.AddComponent<Slider>();
    block.slider->wholeNumbers = true;
    block.slider->fillColor = UiTheme::kAccent;
    block.slider->tints = UiTheme::ButtonTints();
    if (barCount > 0) {
        GameObject& row = ui.Element("Bars", object, {0.5f, 1.0f}, {0.0f, -118.0f}, {kPanelWidth - 4 * kPad, 14.0f},
                                     {0.5f, 0.5f});
        block.bars = &row.AddComponent<SliderIndicatorsController>();
        block.bars->LockedCol = Vector4(0.3f, 0.32f, 0.36f, 0.7f);
        block.bars->UpgradeCol = Vector4(0.55f, 0.38f, 0.12f, 1.0f);
        block.bars->OpenCol = UiTheme::kAccent;
        block.bars->ZeroCol = UiTheme::kText;
        const float width = kPanelWidth - 4 * kPad;
        const float step = width / static_cast<float>(barCount);
        for (int i = 0; i < barCount; ++i) {
            // Bar i is centred in the i-th of `barCount` equal steps and is one grid unit narrower
            // than its step, which leaves the gap to its neighbour.
            GameObject& bar = ui.Element("Bar", row, {0.0f, 0.5f}, {step * (static_cast<float>(i) + 0.5f), 0.0f},
                                         {step - UiTheme::kGrid, 14.0f});
            Image& image = UiBuilder::Fill(bar, block.bars->LockedCol, ImageShape::RoundedRectangle);
            image.cornerRadius = 4.0f;
            // Pushed from left to right, so an index into `bars` is also a position on the row.
            block.bars->bars.push_back(&image);
        }
    }
    return block;
}

// Makes one axle button whose left edge is at `x`. The accent ring is a separate child given to
// the toggle as its graphic, so the selected mark is drawn apart from the face. The height of -60
// set here is provisional: Build moves the three toggles afterwards.
Toggle& AxleToggle(const UiBuilder& ui, GameObject& parent, const char* name, const char* caption, float x,
                   ToggleGroup& group) {
    GameObject& object = ui.Element(name, parent, {0.0f, 1.0f}, {x, -60.0f}, {224.0f, 72.0f}, {0.0f, 0.5f});
    UiBuilder::Fill(object, UiTheme::kSecondaryFace, ImageShape::RoundedRectangle, true).cornerRadius =
        UiTheme::kButtonCornerRadius;
    Toggle& toggle = object.AddComponent<Toggle>();
    toggle.tints = UiTheme::ButtonTints();
    GameObject& check = ui.Stretched("Selected", object);
    Image& ring = UiBuilder::Fill(check, UiTheme::kAccent, ImageShape::RoundedOutline);
    ring.cornerRadius = UiTheme::kButtonCornerRadius;
    ring.ringThickness = UiTheme::kOutlineWidth;
    toggle.graphic = &ring;
    ui.Label("Label", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {224.0f, 72.0f}, caption, UiTheme::kBodySize, true);
    toggle.SetGroup(&group);
    return toggle;
}

}  // namespace

StancePanel StancePanel::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets,
                               const UpgradesPanel::Links& links, std::function<CarTuningController*()> shownCar) {
    StancePanel panel;
    GameObject& root = TuningSidePanel::Build(ui, parent, "StanceMenu", false, links.input);
    panel.root = &root;
    panel.message = &TuningSidePanel::HeaderLines(ui, root, assets);
    // The header's right end leads to the fine tuning; refusals go over the suspension's row instead.
    panel.fineTune = &ui.ThemedButton("FineTuneButton", root, {1.0f, 1.0f}, {-kPad - 8.0f, -40.0f}, {240.0f, 64.0f},
                                      "FINE TUNE", ButtonStyle::Secondary, {1.0f, 0.5f}, UiTheme::kLabelSize);
    RectTransform& message = *panel.message->gameObject().GetComponent<RectTransform>();
    // The same expression places the suspension row further down, so the message ends up 26 units
    // above that offset. If the row moves, change both places together.
    message.anchoredPosition.y = -(kPanelHeight - kRowHeight - kPad) + 26.0f;
    message.sizeDelta.x = kPanelWidth - 4 * kPad;

    auto& stance = root.AddComponent<StanceMenuController>();
    panel.stance = &stance;
    auto& group = root.AddComponent<ToggleGroup>();
    group.allowSwitchOff = true;
    // Spreads three 224-wide toggles so that the outer ones touch both margins. With 800 usable
    // units, 800 - 672 = 128 is left, each gap is 64 and the step is 288; the third starts at 576
    // and ends at 800.
    const float toggleStep = (kPanelWidth - 4 * kPad - 3 * 224.0f) / 2.0f + 224.0f;
    stance.axleToggles = {&AxleToggle(ui, root, "AxleAll", "BOTH", 2 * kPad, group),
                          &AxleToggle(ui, root, "AxleFront", "FRONT", 2 * kPad + toggleStep, group),
                          &AxleToggle(ui, root, "AxleRear", "REAR", 2 * kPad + 2 * toggleStep, group)};
    // Move them under the header line.
    for (Toggle* toggle : stance.axleToggles) toggle->gameObject().GetComponent<RectTransform>()->anchoredPosition.y = -116.0f;

    // The tops lie 144 units apart and a block is 140 tall, so 4 units separate neighbours: the
    // first ends at -308, the next starts at -312.
    const SliderBlock height = MakeSliderBlock(ui, root, "Height", "RIDE HEIGHT", "cm", -168.0f, 9);
    const SliderBlock camber = MakeSliderBlock(ui, root, "Camber", "CAMBER", "°", -312.0f, 9);
    const SliderBlock offset = MakeSliderBlock(ui, root, "Offset", "WHEEL OFFSET", "cm", -456.0f, 9);
    const SliderBlock bias = MakeSliderBlock(ui, root, "BrakeBias", "BRAKE BALANCE (FRONT)", "%", -600.0f, 0);
    stance.HeightSlider = height.slider;
    stance.HeightValueText = height.value;
    stance.HeightController = height.bars;
    stance.CamberSlider = camber.slider;
    stance.CamberValueText = camber.value;
    stance.CamberController = camber.bars;
    stance.OffsetSlider = offset.slider;
    stance.OffsetValueText = offset.value;
    stance.OffsetController = offset.bars;
    stance.BrakeBiasSlider = bias.slider;
    stance.BrakeBiasValueText = bias.value;

    const TuningSidePanel::PartRow suspensionRow = TuningSidePanel::MakePartRow(ui, root, "Suspension", "SUSPENSION", -(kPanelHeight - kRowHeight - kPad), 3);
    auto& suspension = TuningSidePanel::AddPart<SuspensionPartTuningController>(suspensionRow, panel.message);
    // The row was asked for three lines, and these indices rely on that; the order decides which
    // value appears on which line.
    suspension.Height = suspensionRow.lines[0];
    suspension.Camber = suspensionRow.lines[1];
    suspension.Offset = suspensionRow.lines[2];
    stance.SuspensionTuningButton = &suspension;
    stance.currentWallet = &assets.playerCredits;
    stance.carTuningExperince = &assets.carTuningExperince;
    stance.playerCars = &assets.playerCarList;
    stance.shop = &assets.cars.shop;
    // `shownCar` was taken by value and is moved out here, so it must not be used below this line.
    stance.shownCar = std::move(shownCar);
    stance.openCashOffers = links.openCashOffers;
    stance.openResearchExchange = links.openResearchExchange;
    stance.onCarDataPushed = links.onCarDataPushed;
    return panel;
}

}  // namespace sr
