#pragma once

#include "platform/core/ResponseList.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiPlacement.h"

namespace sr {

/// A value between `minValue` and `maxValue`, set by pressing or dragging
/// along the slider (left to right, or bottom to top when vertical). It draws
/// a track, the filled part and a handle in its rectangle.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool vertical = false;
    ResponseList<float> onValueChanged;

    Vector4 trackColor{0.18f, 0.18f, 0.2f, 0.9f};
    Vector4 fillColor{0.95f, 0.55f, 0.08f, 1.0f};
    Vector4 handleColor{0.95f, 0.95f, 0.95f, 1.0f};

    float value() const { return value_; }
    /// Sets the value (clamped, rounded for whole numbers); notifies when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// 0..1 along the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) override;
    void OnDrag(const Vector2& canvasPoint, const UiPlacement& placement) override;

private:
    float Clean(float value) const;
    void Apply(float value, bool notify);
    void SetFromPointer(const Vector2& canvasPoint, const UiPlacement& placement);

    float value_ = 0.0f;
};

}  // namespace sr
