#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class Image;

/// The row of bars under a stance slider, one bar per whole value: values the
/// installed stage allows are open (zero marked apart), values the next stage
/// would unlock are shown as such, the rest as locked.
class SliderIndicatorsController : public Component {
public:
    std::vector<Image*> bars;
    int MinValue = 0;
    int MaxValue = 0;
    int OpenMinValue = 0;
    int OpenMaxValue = 0;
    int UpgradeMinValue = 0;
    int UpgradeMaxValue = 0;
    Vector4 LockedCol{0.25f, 0.25f, 0.28f, 0.8f};
    Vector4 UpgradeCol{0.55f, 0.4f, 0.2f, 0.9f};
    Vector4 OpenCol{1.0f, 0.62f, 0.1f, 1.0f};
    Vector4 ZeroCol{1.0f, 1.0f, 1.0f, 1.0f};

    /// Takes the span and the two ranges and repaints; a bar count that does not
    /// match the span is logged and leaves the bars as they were.
    void Initialize(int minValue, int maxValue, int openMinValue, int openMaxValue, int upgradeMinValue,
                    int upgradeMaxValue);
    void Repaint();
};

}  // namespace sr
