/*
 * Copies the dashboard feed to the race display once a frame. LateUpdate first rebuilds the dial
 * if the limits changed, then writes speed, unit and gear, and turns the needle last, so that it
 * already uses the new scale.
 */
#include "ui/DashboardDisplay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DashboardInputs.h"
#include "platform/vehicle/VehicleSettings.h"
#include "ui/Gauge.h"

namespace sr {

int DashboardDisplay::ShownSpeed(float kmh, bool mph) {
    const float shown = mph ? kmh / kKmhPerMph : kmh;
    // Cut to a whole number, with negative speeds shown as 0: 100 km/h is 62.15 mph and shows as
    // 62.
    return static_cast<int>(std::max(shown, 0.0f));
}

std::string DashboardDisplay::ShownGear(int gear, int direction) {
    if (direction < 0) return "R";
    return std::to_string(gear + 1);
}

void DashboardDisplay::LateUpdate() {
    if (dashboard == nullptr) return;
    // A limit of 0 or less is passed over and not remembered. The remembered values start at -1,
    // so the first positive limit regenerates the face.
    if (tachometer != nullptr && dashboard->rpmLimit > 0 &&
        (dashboard->rpmLimit != shownLimit_ || dashboard->redLine != shownRedLine_)) {
        shownLimit_ = dashboard->rpmLimit;
        shownRedLine_ = dashboard->redLine;
        tachometer->RegenerateWithArgs(static_cast<float>(dashboard->rpmLimit),
                                       static_cast<float>(dashboard->redLine) - kRedZoneBelowPeakPower);
    }
    const bool mph = VehicleSettings::Instance().useMPH;
    const int speed = ShownSpeed(dashboard->speed, mph);
    if (speedText != nullptr && speed != shownSpeed_) {
        shownSpeed_ = speed;
        speedText->text = std::to_string(speed);  // only when it changes: steady frames allocate nothing
    }
    if (unitText != nullptr) unitText->text = mph ? "mph" : "km/h";
    if (gearText != nullptr) {
        const std::string gear = ShownGear(dashboard->gear, dashboard->direction);
        if (gearText->text != gear) gearText->text = gear;
    }
    if (needle != nullptr && tachometer != nullptr) {
        // Held within the scale, so the needle stops at its ends; at 0 rpm and a 45 degree start
        // it turns by 180 - 45 = 135 degrees.
        const float rpm = std::clamp(dashboard->engineRPM, 0.0f, tachometer->fullRange);
        // A needle drawn pointing up points at the dial's 180 degrees.
        needle->SetLocalRotation(
            glm::angleAxis((180.0f - tachometer->AngleOf(rpm)) * 0.017453292f, Vector3(0.0f, 0.0f, 1.0f)));
    }
}

}  // namespace sr
