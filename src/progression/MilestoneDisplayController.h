#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class Image;
class RectTransform;
class Text;

/// One milestone's mark on the free-drive results' milestone bar: where it
/// sits along the bar, the cash it pays, and whether it is the next one to
/// reach (the only mark drawn at full strength).
class MilestoneDisplayController : public Component {
public:
    RectTransform* rectTransform = nullptr;  ///< placed along its parent bar at `position`
    Image* image = nullptr;
    Text* cashRewardText = nullptr;
    Vector4 enabledColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 disabledColor{1.0f, 1.0f, 1.0f, 0.3f};
    float position = 0.0f;  ///< 0 to 1 along the bar

    /// Places the mark, shows its reward as a plain integer and colours it as next or not.
    void Initialize(int cashReward, bool isNext, float newPosition);
    void SetAsNext(bool isNext);
};

}  // namespace sr
