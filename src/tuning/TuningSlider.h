#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace sr {

class CarTuningController;
class PlayerCarList;
class Slider;
class Text;
struct CarData;

/// One slider of the fine-tuning panel (one component per slider): the slider
/// object's name picks the setting of the car's record it sets, each axle's
/// ride height, wheel offset and camber, the brake balance, and the boost and
/// brake pressures (kept with the car; the car does not use them).
///
/// A stance slider spans what the best suspension allows, as the stance menu's
/// do, and holds to what the car's suspension stage allows (pulled beyond, it
/// jumps back); every whole step goes into the working record of the car on
/// show, which follows at once; nothing is stored until the panel closes
/// (`StoreSettings`). Its label reads the value as the stance menu shows it:
/// centimetres and degrees from the stock setting, percent for the rest; the
/// range label says what is open.
class TuningSlider : public Component {
public:
    enum class Setting { Boost, FrontHeight, RearHeight, FrontOffset, RearOffset, FrontCamber, RearCamber,
                         BrakePressure, BrakeBias };
    struct Range {
        int min = 0;
        int max = 0;
    };
    /// The pressures' range (percent); the brake balance keeps the stance menu's.
    static constexpr Range kPressureRange{50, 100};

    Slider* thisSlider = nullptr;
    std::string name;  ///< the slider object's name, taken when it becomes active
    /// The car on show, whose working record the slider sets; may give null.
    std::function<CarTuningController*()> shownCar;
    Text* label = nullptr;
    Text* rangeLabel = nullptr;  ///< what the car may be set to (`RangeText`); may be null
    int maxBoost = -1;  ///< 1 while the car on show has a boost stage, -1 without
    int prevSliderValue = 0;
    int currSliderValue = 0;

    /// The setting a slider object's name stands for: "TURBOPSI", "FRONTSUSPENSION",
    /// "REARSUSPENSION", "FRONTOFFSET", "REAROFFSET", "FRONTCAMBER", "REARCAMBER",
    /// "BRAKEPRESSURE", "BRAKEBIAS".
    static std::optional<Setting> SettingNamed(std::string_view name);
    /// "FRONT HEIGHT: -2 cm", "REAR CAMBER: -3°", "BOOST: 80%", "BOOST: NO BOOST" ...
    static std::string LabelFor(Setting setting, int value, bool hasBoost);
    /// The values a car at that suspension stage may be set to.
    static Range RangeAt(Setting setting, int suspensionStage);
    /// The values a car with this record may be set to.
    static Range RangeFor(Setting setting, const CarData& record);
    /// The slider's whole span: for the stance, what the best suspension allows.
    static Range SpanFor(Setting setting);
    /// What the suspension stage opens ("OPEN -2 TO +2"), or the whole range ("50 TO 100%").
    static std::string RangeText(Setting setting, const Range& range);
    static int& Field(Setting setting, CarData& record);
    /// The fields the sliders set, from one record onto another.
    static void CopySettings(const CarData& from, CarData& to);
    /// Stores what the sliders set on the car on show onto the garage's record of
    /// that car, the rest of the stored record kept as it is; false when the garage
    /// has no record of it or nothing changed.
    static bool StoreSettings(const CarData& shown, PlayerCarList& garage);

    /// Takes the object's name, sets the slider's range and value from the car on show and writes the label.
    void Refresh();

    void OnEnable() override { Refresh(); }
    void Update() override;

private:
    CarData* ShownRecord() const;
    void ShowLabel(Setting setting);
};

}  // namespace sr
