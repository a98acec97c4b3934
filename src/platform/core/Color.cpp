/*
 * Converts hue, saturation and value to RGB, and single channels between display and linear
 * values. Saturation, value and the curve inputs are clamped to 0..1, while hue wraps around.
 */
#include "platform/core/Color.h"

#include <algorithm>
#include <cmath>

namespace sr {

Color Color::FromHSV(float h, float s, float v) {
    s = std::clamp(s, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    if (s <= 0.0f) return {v, v, v, 1.0f};
    // Hue 1 is the same red as hue 0.
    const float sector = (h - std::floor(h)) * 6.0f;
    // A tiny negative hue can round up to sector 6, which the remainder brings back to 0.
    const int index = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // Hue 0.25 at full saturation and value lands in sector 1 with f 0.5, giving {0.5, 1, 0}.
    switch (index) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

float Color::SrgbToLinear(float value) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    // The straight piece near black meets the power curve at the threshold, which maps to about
    // 0.0031308.
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float Color::LinearToSrgb(float value) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

Color Color::ToLinear() const { return {SrgbToLinear(r), SrgbToLinear(g), SrgbToLinear(b), a}; }

}  // namespace sr
