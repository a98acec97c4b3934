/*
 * Picks the two rpm limits for the dashboard and binds them together with the car.
 */
#include "race/PlayerDashboard.h"

#include "platform/vehicle/DashboardInputs.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void BindPlayerDashboard(DashboardInputs& dashboard, VDK_CarControllerV3& car) {
    const CarTuningController* tuning = car.tuningController;
    // A tuning controller may be there without a set-up, so both are tested before the limits are
    // read.
    if (tuning != nullptr && tuning->setupState) {
        dashboard.Bind(&car, tuning->setupState->EngineLimitRPM, tuning->setupState->PeakPowerRPM);
    } else {
        const int top = static_cast<int>(car.maxEngineRPM);
        dashboard.Bind(&car, top, top);
    }
}

}  // namespace sr
