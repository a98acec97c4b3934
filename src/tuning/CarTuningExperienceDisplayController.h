#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class CarTuningExperinceManager;
class Text;

/// Shows a car's research points and counts up (or down) to the new value
/// after a change, ease-out cubic over unscaled time, so it runs while paused.
class CarTuningExperienceDisplayController : public Component {
public:
    static constexpr float ChangeAnimationLength = 0.2f;  ///< s of a count after a change notification

    bool AutoUpdateOnStart = true;
    CarTuningExperinceManager* carTuningExperienceManager = nullptr;
    Text* CarTuningPoints = nullptr;  ///< may be absent
    int32_t CurrentCarTuningPoints = 0;  ///< the value on show

    /// Instant: the current car's points now. Otherwise stop any count of this
    /// display and count from the value on show to the current car's points.
    void UpdateDisplay(bool instantUpdate, float animationLength);
    /// Shows that car's points at once.
    void UpdateWithDataByCarId(std::string_view carId);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Count(int32_t start, float duration);
    void Show(int32_t points);

    Notification<>::Id subscription_ = 0;
};

}  // namespace sr
