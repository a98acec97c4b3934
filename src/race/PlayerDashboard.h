#pragma once

namespace sr {

class DashboardInputs;
class VDK_CarControllerV3;

/// Feeds `dashboard` the player's `car`: the rev limit and red line of its
/// tuned set-up, or its engine's top rpm for both when it has none.
void BindPlayerDashboard(DashboardInputs& dashboard, VDK_CarControllerV3& car);

}  // namespace sr
