/*
 * Colours a row of bars by the range that each bar's whole value falls in, once the bar count fits
 * the span.
 */
#include "tuning/SliderIndicatorsController.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"

namespace sr {

void SliderIndicatorsController::Initialize(int minValue, int maxValue, int openMinValue, int openMaxValue,
                                            int upgradeMinValue, int upgradeMaxValue) {
    MinValue = minValue;
    MaxValue = maxValue;
    OpenMinValue = openMinValue;
    OpenMaxValue = openMaxValue;
    UpgradeMinValue = upgradeMinValue;
    UpgradeMaxValue = upgradeMaxValue;
    // Both ends have a bar, so a span of -3 to 3 needs 7.
    if (static_cast<int>(bars.size()) != maxValue - minValue + 1) {
        Log::Errorf("Slider Indicator wrong bars.Length");
        return;
    }
    Repaint();
}

void SliderIndicatorsController::Repaint() {
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (bars[i] == nullptr) continue;
        const int v = MinValue + static_cast<int>(i);
        // Open is tested first because the upgrade range may contain it: with -1 to 1 open and -2
        // to 2 upgradable, 1 is open, 2 an upgrade and 3 locked.
        if (v >= OpenMinValue && v <= OpenMaxValue) {
            bars[i]->color = v == 0 ? ZeroCol : OpenCol;
        } else if (v < UpgradeMinValue || v > UpgradeMaxValue) {
            bars[i]->color = LockedCol;
        } else {
            bars[i]->color = UpgradeCol;
        }
    }
}

}  // namespace sr
