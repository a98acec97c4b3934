/*
 * Keeps a colour both as RGBA and as hue, saturation and value, and edits it from pointer drags,
 * direction keys or setters. All of these go through `Apply`, which normalises the HSV, derives
 * the RGBA from it and notifies listeners. The HSV is stored because a grey or black has no hue to
 * read back. `dragging_` holds the part a press chose, while `adjusting_` and `keyPart_` steer the
 * keys separately.
 */
#include "platform/ui/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPlacement.h"

namespace sr {

UiRect ColorPicker::SquareArea(const UiRect& rect) {
    return {rect.min, Vector2(rect.min.x + rect.width() * 0.82f, rect.max.y)};
}

UiRect ColorPicker::HueArea(const UiRect& rect) {
    return {Vector2(rect.min.x + rect.width() * 0.86f, rect.min.y), rect.max};
}

Vector3 ColorPicker::RgbToHsv(const Vector3& rgb) {
    const float high = std::max({rgb.x, rgb.y, rgb.z});
    const float low = std::min({rgb.x, rgb.y, rgb.z});
    const float span = high - low;
    float hue = 0.0f;
    if (span > 0.0f) {
        if (high == rgb.x) {
            // `fmod` keeps the sign, so reds leaning to blue come out negative: (1, 0, 0.5) gives
            // -30, which is turned to 330 below.
            hue = 60.0f * std::fmod((rgb.y - rgb.z) / span, 6.0f);
        } else if (high == rgb.y) {
            hue = 60.0f * ((rgb.z - rgb.x) / span + 2.0f);
        } else {
            hue = 60.0f * ((rgb.x - rgb.y) / span + 4.0f);
        }
        if (hue < 0.0f) hue += 360.0f;
    }
    return {hue, high > 0.0f ? span / high : 0.0f, high};
}

Vector3 ColorPicker::HsvToRgb(const Vector3& hsv) {
    // The second `fmod` brings negative hues into range: -10 becomes 350, so `h` stays in 0..6.
    const float h = std::fmod(std::fmod(hsv.x, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const float s = std::clamp(hsv.y, 0.0f, 1.0f);
    const float v = std::clamp(hsv.z, 0.0f, 1.0f);
    const float c = v * s;
    // The middle channel rises and falls across each pair of sectors: hue 30 at full saturation
    // and value gives h 0.5 and x 0.5, so (1, 0.5, 0).
    const float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
    const float m = v - c;
    Vector3 rgb;
    switch (static_cast<int>(h)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    return rgb + Vector3(m);
}

void ColorPicker::Apply(const Vector3& hsv, float alpha, bool notify) {
    hsv_ = Vector3(std::fmod(std::fmod(hsv.x, 360.0f) + 360.0f, 360.0f), std::clamp(hsv.y, 0.0f, 1.0f),
                   std::clamp(hsv.z, 0.0f, 1.0f));
    const Vector4 next(HsvToRgb(hsv_), alpha);
    // Compares the RGBA, not the HSV: turning the hue of a grey updates `hsv_` but invokes
    // nothing.
    const bool changed = next != color_;
    color_ = next;
    if (notify && changed) onColorChanged.Invoke(color_);
}

void ColorPicker::SetColor(const Vector4& rgba) {
    Vector3 hsv = RgbToHsv(Vector3(rgba));
    if (hsv.y == 0.0f || hsv.z == 0.0f) hsv.x = hsv_.x;  // no hue to read: keep the one on show
    Apply(hsv, rgba.w, true);
    color_ = rgba;  // exactly what was given, not the round trip through HSV
}

void ColorPicker::SetColorWithoutNotify(const Vector4& rgba) {
    Vector3 hsv = RgbToHsv(Vector3(rgba));
    if (hsv.y == 0.0f || hsv.z == 0.0f) hsv.x = hsv_.x;
    Apply(hsv, rgba.w, false);
    color_ = rgba;
}

void ColorPicker::SetHsv(const Vector3& hsv) { Apply(hsv, color_.w, true); }

void ColorPicker::Pick(const Vector2& canvasPoint, const UiPlacement& placement) {
    if (!IsInteractable()) return;
    const Vector2 local = placement.ToLocal(canvasPoint);
    if (dragging_ == Part::Square) {
        const UiRect square = SquareArea(placement.rect);
        // Clamping lets a drag that leaves the square go on along its edge.
        const Vector2 t = glm::clamp((local - square.min) / square.size(), Vector2(0.0f), Vector2(1.0f));
        Apply(Vector3(hsv_.x, t.x, t.y), color_.w, true);
    } else if (dragging_ == Part::Hue) {
        const UiRect bar = HueArea(placement.rect);
        const float t = std::clamp((local.y - bar.min.y) / bar.height(), 0.0f, 1.0f);
        Apply(Vector3(t * 360.0f, hsv_.y, hsv_.z), color_.w, true);
    }
}

void ColorPicker::OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) {
    Selectable::OnPointerDown(canvasPoint, placement);
    const Vector2 local = placement.ToLocal(canvasPoint);
    // The part is chosen once per press, so a drag cannot slip from one to the other. The gap
    // between them counts as the square, where the saturation clamps to 1.
    dragging_ = local.x < HueArea(placement.rect).min.x ? Part::Square : Part::Hue;
    Pick(canvasPoint, placement);
}

void ColorPicker::OnDrag(const Vector2& canvasPoint, const UiPlacement& placement) {
    Pick(canvasPoint, placement);
}

bool ColorPicker::OnSubmitKey() {
    adjusting_ = !adjusting_;
    // Adjusting starts in the square, whichever part the keys were on last.
    keyPart_ = Part::Square;
    return true;
}

bool ColorPicker::OnCancelKey() {
    if (!adjusting()) return false;
    adjusting_ = false;
    return true;
}

void ColorPicker::OnFocusChanged(bool focused) {
    // Clears the flag itself, since `adjusting()` would turn true again when the focus came back.
    if (!focused) adjusting_ = false;
}

bool ColorPicker::OnMoveKey(const Vector2& direction) {
    if (!adjusting()) return false;
    if (keyPart_ == Part::Hue) {
        if (direction.x < 0.0f) {
            keyPart_ = Part::Square;
        } else if (direction.y != 0.0f) {
            // `Apply` wraps the sum, so 355 plus a step of 10 lands on 5.
            Apply(Vector3(hsv_.x + direction.y * hueKeyStep, hsv_.y, hsv_.z), color_.w, true);
        }
        return true;  // the bar is the picker's right edge: right goes nowhere
    }
    // Crosses over only from full saturation: at 0.98 the first press clamps to 1 and the next one
    // moves to the bar.
    if (direction.x > 0.0f && hsv_.y >= 1.0f) {
        keyPart_ = Part::Hue;
        return true;
    }
    Apply(Vector3(hsv_.x, hsv_.y + direction.x * keyStep, hsv_.z + direction.y * keyStep), color_.w, true);
    return true;
}

}  // namespace sr
