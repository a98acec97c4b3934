#pragma once

namespace sr {

struct GarageSceneParts;

/// The garage's tuning menus plugged into its menu host: "Upgrades", "Stance"
/// (which stores its edits when it closes) and "CarList", with the
/// research-point exchange they open. The car on show follows every change:
/// a stored purchase reloads its setup, the stance sliders move its wheels.
class GarageTuningMenus {
public:
    static void Build(GarageSceneParts& parts);
};

}  // namespace sr
