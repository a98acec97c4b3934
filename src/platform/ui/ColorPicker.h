#pragma once

#include "platform/core/ResponseList.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiPlacement.h"
#include "platform/ui/UiRect.h"

namespace sr {

/// Picks a colour by hue, saturation and value: a saturation/value square
/// (saturation left to right, value bottom to top) with a hue bar at its
/// right. Every change is announced through `onColorChanged`.
///
/// Without a pointer: a submit (Enter, A) on the focused picker starts
/// adjusting it and the next submit or a cancel ends it. While adjusting, the
/// directions move the pick as the pointer would: in the square left and right
/// change the saturation and up and down the value by `keyStep`; right from the
/// square's right edge goes on to the hue bar, where up and down turn the hue
/// by `hueKeyStep` degrees (round the wheel) and left goes back to the square.
/// Losing the focus ends adjusting.
class ColorPicker : public Selectable {
public:
    ResponseList<const Vector4&> onColorChanged;
    float keyStep = 0.05f;       ///< saturation or value per key press
    float hueKeyStep = 10.0f;    ///< degrees per key press
    /// The outline drawn round the part being adjusted by keys.
    Vector4 adjustOutlineColor{1.0f, 1.0f, 1.0f, 1.0f};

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

    /// Being adjusted by keys or a controller (only while focused).
    bool adjusting() const { return adjusting_ && isFocused(); }
    /// While adjusting: the hue bar takes the directions (else the square).
    bool adjustingHue() const { return adjusting() && keyPart_ == Part::Hue; }

    void OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) override;
    void OnDrag(const Vector2& canvasPoint, const UiPlacement& placement) override;
    bool OnMoveKey(const Vector2& direction) override;
    bool OnSubmitKey() override;
    bool OnCancelKey() override;
    void OnFocusChanged(bool focused) override;

private:
    enum class Part { None, Square, Hue };
    void Pick(const Vector2& canvasPoint, const UiPlacement& placement);
    void Apply(const Vector3& hsv, float alpha, bool notify);

    Vector4 color_{1.0f};
    Vector3 hsv_{0.0f, 0.0f, 1.0f};
    Part dragging_ = Part::None;
    bool adjusting_ = false;
    Part keyPart_ = Part::Square;
};

}  // namespace sr
