#pragma once

namespace sr {

/// A linear RGBA colour, each channel 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    /// The colour of hue `h`, saturation `s` and value `v` (each 0..1), opaque.
    static Color FromHSV(float h, float s, float v);

    bool operator==(const Color&) const = default;
};

}  // namespace sr
