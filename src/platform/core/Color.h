#pragma once

namespace sr {

/// An RGBA colour as it is picked and shown, each channel 0..1: the values a
/// player sets in a colour picker, a car's record stores and the UI draws are
/// display (sRGB-encoded) values. The renderer lights surfaces in linear light,
/// so a colour that paints a lit surface goes through `ToLinear` first.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    /// The colour of hue `h`, saturation `s` and value `v` (each 0..1), opaque.
    static Color FromHSV(float h, float s, float v);

    /// The same colour in linear light (alpha unchanged): what a surface of
    /// this colour reflects. 0.5 becomes about 0.21; 0 and 1 stay.
    Color ToLinear() const;
    /// One display channel value in linear light (the sRGB curve).
    static float SrgbToLinear(float value);
    /// One linear channel value as a display value (the inverse curve).
    static float LinearToSrgb(float value);

    bool operator==(const Color&) const = default;
};

}  // namespace sr
