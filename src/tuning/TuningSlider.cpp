/*
 * Connects one slider to one integer setting of the shown car's record. Refresh resolves the
 * object's name to a setting and loads range, value and label; Update then polls the slider and
 * writes each accepted step to the record and the car. Both must agree on prevSliderValue, the
 * last slider reading handled, and currSliderValue, the last value shown or applied. StoreSettings
 * is the separate step that carries the settings to the garage.
 */
#include "tuning/TuningSlider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <spdlog/fmt/fmt.h>

#include "car/CarData.h"
#include "car/PlayerCarList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tuning/CarTuningController.h"
#include "tuning/StanceMenuController.h"
#include "tuning/SuspensionTuningLimits.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

using Limits = SuspensionTuningLimits;
using Setting = TuningSlider::Setting;
constexpr const char* kWrongName = "Wrong TuninSliderName";
// Must stay the last row of the SuspensionTuningLimits tables, since SpanFor takes the stance
// sliders' full travel from it.
constexpr int kLastSuspensionStage = 3;

struct Named {
    std::string_view name;
    Setting setting;
};
// Besides resolving names, this table is the list of settings that CopySettings and StoreSettings
// walk. A setting left out would be neither copied nor noticed as changed. Names must match
// exactly, including case.
constexpr std::array<Named, 9> kNames = {{{"TURBOPSI", Setting::Boost},
                                          {"FRONTSUSPENSION", Setting::FrontHeight},
                                          {"REARSUSPENSION", Setting::RearHeight},
                                          {"FRONTOFFSET", Setting::FrontOffset},
                                          {"REAROFFSET", Setting::RearOffset},
                                          {"FRONTCAMBER", Setting::FrontCamber},
                                          {"REARCAMBER", Setting::RearCamber},
                                          {"BRAKEPRESSURE", Setting::BrakePressure},
                                          {"BRAKEBIAS", Setting::BrakeBias}}};

/// A length or angle from the stock setting, signed when it is not zero.
std::string Signed(int value) { return value > 0 ? fmt::format("+{}", value) : fmt::format("{}", value); }

// Both ends come from the same clamped row, so a stage beyond 3 gets the widest range rather than
// reading past the table.
TuningSlider::Range StageRange(const Limits::Table& min, const Limits::Table& max, int stage) {
    const std::size_t s = Limits::Index(stage);
    return {min[s], max[s]};
}

}  // namespace

std::optional<Setting> TuningSlider::SettingNamed(std::string_view name) {
    for (const Named& entry : kNames) {
        if (entry.name == name) return entry.setting;
    }
    return std::nullopt;
}

// Heights and offsets carry a plus sign when positive, as in "FRONT HEIGHT: +2 cm"; camber needs
// none because its ranges end at 0. Without boost the value is ignored.
std::string TuningSlider::LabelFor(Setting setting, int value, bool hasBoost) {
    switch (setting) {
        case Setting::Boost: return hasBoost ? fmt::format("BOOST: {}%", value) : "BOOST: NO BOOST";
        case Setting::FrontHeight: return fmt::format("FRONT HEIGHT: {} cm", Signed(value));
        case Setting::RearHeight: return fmt::format("REAR HEIGHT: {} cm", Signed(value));
        case Setting::FrontOffset: return fmt::format("FRONT OFFSET: {} cm", Signed(value));
        case Setting::RearOffset: return fmt::format("REAR OFFSET: {} cm", Signed(value));
        case Setting::FrontCamber: return fmt::format("FRONT CAMBER: {}°", value);
        case Setting::RearCamber: return fmt::format("REAR CAMBER: {}°", value);
        case Setting::BrakePressure: return fmt::format("BRAKE PRESSURE: {}%", value);
        case Setting::BrakeBias: return fmt::format("BRAKE BALANCE: {}%", value);
    }
    return {};
}

// Only the stance settings depend on the stage: front height at stage 1 gives -2 to 2, while brake
// bias gives 50 to 80 at any stage.
TuningSlider::Range TuningSlider::RangeAt(Setting setting, int suspensionStage) {
    switch (setting) {
        case Setting::FrontHeight:
        case Setting::RearHeight: return StageRange(Limits::minHeight, Limits::maxHeight, suspensionStage);
        case Setting::FrontOffset:
        case Setting::RearOffset: return StageRange(Limits::minOffset, Limits::maxOffset, suspensionStage);
        case Setting::FrontCamber:
        case Setting::RearCamber: return StageRange(Limits::minCamber, Limits::maxCamber, suspensionStage);
        case Setting::BrakeBias: return {StanceMenuController::MinBrakeBias, StanceMenuController::MaxBrakeBias};
        case Setting::Boost:
        case Setting::BrakePressure: return kPressureRange;
    }
    return {};
}

TuningSlider::Range TuningSlider::RangeFor(Setting setting, const CarData& record) {
    return RangeAt(setting, record.suspensionStage);
}

TuningSlider::Range TuningSlider::SpanFor(Setting setting) { return RangeAt(setting, kLastSuspensionStage); }

namespace {
/// The record's field of a setting, writable through a writable record.
template <typename Record>
auto& FieldIn(Setting setting, Record& record) {
    // The return type is deduced, so all these fields must have the same type. A const record
    // yields a const reference, which lets one switch serve both reading and writing.
    switch (setting) {
        case Setting::Boost: return record.boostPressure;
        case Setting::FrontHeight: return record.frontHeight;
        case Setting::RearHeight: return record.rearHeight;
        case Setting::FrontOffset: return record.frontOffset;
        case Setting::RearOffset: return record.rearOffset;
        case Setting::FrontCamber: return record.frontCamber;
        case Setting::RearCamber: return record.rearCamber;
        case Setting::BrakePressure: return record.brakePressure;
        case Setting::BrakeBias: return record.brakeBias;
    }
    // Reached only by a value outside the enum; a reference has to be bound to something.
    return record.brakeBias;
}
}  // namespace

// Signs are added for the stance only: stage 0 camber reads "OPEN -1 TO 0", brake balance "50 TO
// 80%".
std::string TuningSlider::RangeText(Setting setting, const Range& range) {
    const bool stance = setting != Setting::Boost && setting != Setting::BrakePressure && setting != Setting::BrakeBias;
    if (!stance) return fmt::format("{} TO {}%", range.min, range.max);
    return fmt::format("OPEN {} TO {}", Signed(range.min), Signed(range.max));
}

int& TuningSlider::Field(Setting setting, CarData& record) { return FieldIn(setting, record); }

void TuningSlider::CopySettings(const CarData& from, CarData& to) {
    for (const Named& entry : kNames) FieldIn(entry.setting, to) = FieldIn(entry.setting, from);
}

// Works on a copy of the garage's record, so the live one stays untouched for the comparison and
// fields no slider sets keep their stored values. Equal settings return early, without a push.
bool TuningSlider::StoreSettings(const CarData& shown, PlayerCarList& garage) {
    const CarData* live = garage.carDatabase().Find(shown.carId);
    if (live == nullptr) return false;
    CarData stored = *live;
    CopySettings(shown, stored);
    bool changed = false;
    for (const Named& entry : kNames)
        changed = changed || FieldIn(entry.setting, stored) != FieldIn(entry.setting, *live);
    if (!changed) return false;
    garage.PushNewCarState(stored);
    Log::Infof("Fine tuning of \"{}\" stored", stored.carId);
    return true;
}

// Points into the shown car itself, so writes through it take effect there. The car is looked up
// on each call because it can change or be absent.
CarData* TuningSlider::ShownRecord() const {
    CarTuningController* car = shownCar ? shownCar() : nullptr;
    return car != nullptr ? &car->carData : nullptr;
}

// Reads currSliderValue and maxBoost, so both must be up to date before the call.
void TuningSlider::ShowLabel(Setting setting) {
    if (label != nullptr) label->text = LabelFor(setting, currSliderValue, setting != Setting::Boost || maxBoost > 0);
}

// Run this again whenever the shown car or its suspension stage changes, as the value, label and
// range text are computed only here and on slider moves.
void TuningSlider::Refresh() {
    name = gameObject().name();
    const std::optional<Setting> setting = SettingNamed(name);
    if (!setting) {
        Log::Error(kWrongName);
        return;
    }
    CarData* record = ShownRecord();
    if (record == nullptr || thisSlider == nullptr) return;
    // The range is what this car may use and the span is the slider's travel: at stage 0 a height
    // slider runs from -6 to 2 but accepts only 0 to 2.
    const Range range = RangeFor(*setting, *record);
    const Range span = SpanFor(*setting);
    thisSlider->wholeNumbers = true;
    thisSlider->minValue = static_cast<float>(span.min);
    thisSlider->maxValue = static_cast<float>(span.max);
    if (*setting == Setting::Boost) {
        maxBoost = record->boostStage > 0 ? 1 : -1;
        // Without a boost stage there is nothing to set: the slider rests at full and takes no hand.
        thisSlider->interactable = maxBoost > 0;
    }
    const bool noBoost = *setting == Setting::Boost && maxBoost < 0;
    // A stored value outside what the stage allows shows at the nearest end, as the car wears it.
    currSliderValue = noBoost ? kPressureRange.max : std::clamp(FieldIn(*setting, *record), range.min, range.max);
    // Matching the two values makes the next Update see no move. A stored height of -6 at stage 1
    // therefore shows as -2 without the record being rewritten.
    prevSliderValue = currSliderValue;
    thisSlider->SetValueWithoutNotify(static_cast<float>(currSliderValue));
    ShowLabel(*setting);
    if (rangeLabel != nullptr) rangeLabel->text = noBoost ? "" : RangeText(*setting, range);
}

// Polls for a new whole value and returns early when there is none, so the car is only updated on
// a real step.
void TuningSlider::Update() {
    if (thisSlider == nullptr) return;
    int value = static_cast<int>(std::trunc(thisSlider->value()));
    if (value == prevSliderValue) return;
    // Recorded before the checks below, so a reading that is rejected, for example for a wrong
    // name, is handled once and not on every frame.
    prevSliderValue = value;
    const std::optional<Setting> setting = SettingNamed(name);
    if (!setting) {
        Log::Error(kWrongName);
        return;
    }
    if (*setting == Setting::Boost && maxBoost < 0) return;
    CarTuningController* car = shownCar ? shownCar() : nullptr;
    if (car == nullptr) return;
    // Beyond what the suspension stage allows the slider jumps back.
    const Range range = RangeFor(*setting, car->carData);
    // At stage 1 a height slider pulled to -5 is held at -2. prevSliderValue takes the held value
    // too, otherwise the corrected position would count as another move on the next poll.
    if (const int held = std::clamp(value, range.min, range.max); held != value) {
        value = held;
        prevSliderValue = held;
        thisSlider->SetValueWithoutNotify(static_cast<float>(held));
    }
    // Pulling past the limit while already at it ends here, as the applied value has not changed.
    if (value == currSliderValue) return;
    currSliderValue = value;
    ShowLabel(*setting);
    // The record is written before the car is updated, because the brake share below is read back
    // from it.
    FieldIn(*setting, car->carData) = value;
    // The car on show follows its working record at once; the garage keeps it only when the panel closes.
    car->UpdateSuspensions();
    car->ApplySuspensionSettings();
    // The record keeps percent and the controller takes a fraction: 65 becomes 0.65.
    if (car->carController != nullptr) car->carController->brakeFR = static_cast<float>(car->carData.brakeBias) / 100.0f;
}

}  // namespace sr
