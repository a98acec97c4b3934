/*
 * Builds a side panel of nine sliders, one row each with a name label and a range label, and wires
 * each to the car on show. Build returns a plain struct of pointers into the object tree: the root
 * to switch on and off, and the slider components in row order. Refresh walks that list so the
 * sliders read the car again; call it after another car is shown.
 */
#include "scenes/FineTuningPanel.h"

#include <array>

#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/TuningSidePanel.h"
#include "tuning/TuningSlider.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {
namespace {

using T = UiTheme;
constexpr float kWidth = TuningSidePanel::kWidth;
constexpr float kPad = TuningSidePanel::kPad;
constexpr float kRowHeight = 88.0f;
constexpr float kFirstRow = -72.0f;  ///< under the note line

/// In the order a player reads them: the stance axle by axle, then the brakes and the boost.
constexpr std::array<const char*, 9> kSliderNames = {"FRONTSUSPENSION", "REARSUSPENSION", "FRONTCAMBER",
                                                     "REARCAMBER",      "FRONTOFFSET",    "REAROFFSET",
                                                     "BRAKEBIAS",       "BRAKEPRESSURE",  "TURBOPSI"};

}  // namespace

FineTuningPanel FineTuningPanel::Build(const UiBuilder& ui, GameObject& parent, const InputSystem* input,
                                       std::function<CarTuningController*()> shownCar) {
    FineTuningPanel panel;
    GameObject& root = TuningSidePanel::Build(ui, parent, "FineTuneMenu", false, input);
    panel.root = &root;
    ui.Label("Note", root, {0.0f, 1.0f}, {kPad + 8.0f, -36.0f}, {kWidth - 2.0f * kPad - 16.0f, 40.0f},
             "Each axle on its own, within the suspension's limits", T::kLabelSize, false, TextAlignment::MiddleLeft,
             T::kLabel);
    for (std::size_t i = 0; i < kSliderNames.size(); ++i) {
        // Each row sits one kRowHeight lower than the one before: row 0 at -72, row 1 at -160 and
        // row 8, TURBOPSI, at -776.
        const float top = kFirstRow - static_cast<float>(i) * kRowHeight;
        GameObject& row = ui.Element("Row", root, {0.5f, 1.0f}, {0.0f, top}, {kWidth - 2.0f * kPad, kRowHeight},
                                     {0.5f, 1.0f});
        Text& label = ui.Label("Label", row, {0.0f, 1.0f}, {kPad + 8.0f, -18.0f}, {kWidth - 4.0f * kPad, 36.0f}, "",
                               T::kLabelSize, true, TextAlignment::MiddleLeft, T::kText);
        Text& range = ui.Label("Range", row, {1.0f, 1.0f}, {-kPad - 8.0f, -18.0f}, {320.0f, 36.0f}, "",
                               T::kLabelSize, false, TextAlignment::MiddleRight, T::kLabel);
        // The slider object carries the setting's name: the slider reads it when it becomes active.
        GameObject& sliderObject = ui.Element(kSliderNames[i], row, {0.5f, 1.0f}, {0.0f, -58.0f},
                                              {kWidth - 6.0f * kPad, 40.0f}, {0.5f, 0.5f});
        Slider& slider = sliderObject.AddComponent<Slider>();
        slider.wholeNumbers = true;
        slider.fillColor = T::kAccent;
        slider.tints = T::ButtonTints();
        auto& tuning = sliderObject.AddComponent<TuningSlider>();
        tuning.thisSlider = &slider;
        tuning.label = &label;
        tuning.rangeLabel = &range;
        // Copied, not moved, because the loop hands the same callback to nine sliders; moving it
        // would leave the later ones without a car.
        tuning.shownCar = shownCar;
        // The list holds plain pointers to components that live on the row objects, so a
        // FineTuningPanel must not be used once those objects are destroyed.
        panel.sliders.push_back(&tuning);
    }
    return panel;
}

void FineTuningPanel::Refresh() const {
    for (TuningSlider* slider : sliders) slider->Refresh();
}

}  // namespace sr
