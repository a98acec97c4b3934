#pragma once

#include "platform/core/ResponseList.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiRect.h"

namespace sr {

/// Picks a colour by hue, saturation and value: a saturation/value square
/// (saturation left to right, value bottom to top) with a hue bar at its
/// right. Every change is announced through `onColorChanged`.
class ColorPicker : public Selectable {
public:
    ResponseList<const Vector4&> onColorChanged;

    /// RGBA, 0..1.
    const Vector4& color() const { return color_; }
    void SetColor(const Vector4& rgba);
    void SetColorWithoutNotify(const Vector4& rgba);
    /// Hue 0..360, saturation and value 0..1 (the hue survives greys and black).
    Vector3 hsv() const { return hsv_; }
    void SetHsv(const Vector3& hsv);

    /// The two parts of the picker inside its rectangle.
    static UiRect SquareArea(const UiRect& rect);
    static UiRect HueArea(const UiRect& rect);

    static Vector3 RgbToHsv(const Vector3& rgb);
    static Vector3 HsvToRgb(const Vector3& hsv);

    void OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) override;
    void OnDrag(const Vector2& canvasPoint, const UiPlacement& placement) override;

private:
    enum class Part { None, Square, Hue };
    void Pick(const Vector2& canvasPoint, const UiPlacement& placement);
    void Apply(const Vector3& hsv, float alpha, bool notify);

    Vector4 color_{1.0f};
    Vector3 hsv_{0.0f, 0.0f, 1.0f};
    Part dragging_ = Part::None;
};

}  // namespace sr
