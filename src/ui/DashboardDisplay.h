#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

class DashboardInputs;
class Gauge;
class Text;
class Transform;

/// The race HUD's dashboard: the tachometer's needle, the road speed in the
/// player's unit (km/h, or mph when the global settings use miles) and the
/// gear ("R" in reverse), read every frame from the vehicle package's
/// dashboard feed. When the feed's bound car changes its rev limit or red
/// line, the tachometer face is regenerated: the scale ends at the rev limit
/// and the red zone starts 500 rpm below the peak-power rpm.
class DashboardDisplay : public Component {
public:
    static constexpr float kRedZoneBelowPeakPower = 500.0f;  ///< rpm
    static constexpr float kKmhPerMph = 1.609f;

    const DashboardInputs* dashboard = nullptr;
    Gauge* tachometer = nullptr;
    Transform* needle = nullptr;  ///< turned about its pivot to the engine speed
    Text* speedText = nullptr;
    Text* unitText = nullptr;
    Text* gearText = nullptr;

    /// The speed as shown: whole km/h, or whole mph.
    static int ShownSpeed(float kmh, bool mph);
    /// The gear as shown: "R" in reverse, else the one-based gear number.
    static std::string ShownGear(int gear, int direction);

    void LateUpdate() override;

private:
    int shownLimit_ = -1;
    int shownRedLine_ = -1;
    int shownSpeed_ = -1;
};

}  // namespace sr
