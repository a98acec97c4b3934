/*
 * Turns set values and pointer positions into the slider's stored value. A press or drag becomes a
 * fraction of the rectangle, then a value in the range. The setters all end in Apply, which cleans
 * the value and stores and notifies only on a change.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPlacement.h"

namespace sr {

float Slider::Clean(float value) const {
    // The two limits may be given in either order, but std::clamp needs the lower one first.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    value = std::clamp(value, low, high);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::Apply(float value, bool notify) {
    const float clean = Clean(value);
    if (clean == value_) return;
    value_ = clean;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Apply(value, true); }

void Slider::SetValueWithoutNotify(float value) { Apply(value, false); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it reads as 0.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetFromPointer(const Vector2& canvasPoint, const UiPlacement& placement) {
    if (!IsInteractable()) return;
    const Vector2 local = placement.ToLocal(canvasPoint);
    const int axis = vertical ? 1 : 0;
    const float length = placement.rect.size()[axis];
    if (length <= 0.0f) return;
    // In a rectangle from x 100 to 300, local x 150 gives 0.25.
    SetNormalizedValue((local[axis] - placement.rect.min[axis]) / length);
}

void Slider::OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) {
    Selectable::OnPointerDown(canvasPoint, placement);
    SetFromPointer(canvasPoint, placement);
}

void Slider::OnDrag(const Vector2& canvasPoint, const UiPlacement& placement) {
    SetFromPointer(canvasPoint, placement);
}

}  // namespace sr
