#pragma once

#include "platform/core/Component.h"

namespace sr {

class PrefStore;
class Slider;
class Text;
struct InputSettingsManager;
struct VehicleSettings;

/// What the two sensitivity sliders share: when active the slider takes the
/// range of the input settings and the stored value (times 100); a move sets
/// the vehicle package's sensitivity to value / 100 and stores the value
/// truncated to an int. The subclasses name the key, the range and the
/// sensitivity they turn.
class SensitivitySlider : public Component {
public:
    Slider* thisSlider = nullptr;
    const InputSettingsManager* inputSettingsManager = nullptr;
    PrefStore* store = nullptr;
    VehicleSettings* vehicle = nullptr;  ///< the global vehicle settings when unset
    Text* valueText = nullptr;           ///< optional: shows the sensitivity ("1.37")
    float valueV = 0.0f;                 ///< the last value (sensitivity times 100)

    /// Bound to the slider: applies and stores its value.
    void valChanged();

    void OnEnable() override;

protected:
    virtual const char* Key() const = 0;
    virtual int MinValue() const = 0;
    virtual int MaxValue() const = 0;
    virtual int DefaultValue() const = 0;
    virtual void Apply(VehicleSettings& settings, float sensitivity) const = 0;

private:
    VehicleSettings& Vehicle() const;
    void ShowValue(float value);
};

}  // namespace sr
