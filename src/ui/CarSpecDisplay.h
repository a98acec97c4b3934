#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class GameObject;
class Image;
class Text;

/// One comparison row of the car info panel: the value, the size of the
/// difference with an arrow, and two bars (the smaller car's value in front
/// of the larger one's, which shows in the row's colour).
class CarSpecDisplay : public Component {
public:
    Text* valueText = nullptr;
    Text* deltaText = nullptr;
    GameObject* posDeltaImage = nullptr;  ///< shown when the row's flag is set (an arrow up)
    GameObject* negDeltaImage = nullptr;  ///< shown when it is not (an arrow down)
    Image* deltaBar = nullptr;            ///< fill image behind the value bar
    Image* valueBar = nullptr;            ///< fill image
    Vector4 negColor{1.0f, 0.32f, 0.18f, 1.0f};
    Vector4 posColor{0.35f, 0.9f, 0.4f, 1.0f};

    void SetColors(const Vector4& newNegColor, const Vector4& newPosColor);
    /// Shows a comparison. `valueBar` fills to `minBar`; with a difference the
    /// delta bar fills to `maxBar` and the arrow, the delta text (|delta|) and
    /// the bar take `negColor` when `isPositive` equals `isInverse`, `posColor`
    /// otherwise; with none they hide and the delta text empties.
    void UpdateValues(bool isInverse, int delta, bool isPositive, const std::string& newValueText, float minBar,
                      float maxBar);

    /// The colour the last difference was shown in.
    const Vector4& rowColor() const { return rowColor_; }

private:
    Vector4 rowColor_{1.0f};
};

}  // namespace sr
