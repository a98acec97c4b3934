#pragma once

namespace sr {

/// The outer proportions of a car model, in metres. Rendering builds the body
/// mesh from them and physics sizes the collider and places the wheels.
struct CarBodyShape {
    float Length = 4.3f;          ///< bumper to bumper
    float Width = 1.8f;           ///< body width without mirrors
    float Height = 1.35f;         ///< ground to roof
    float Wheelbase = 2.6f;       ///< front axle to rear axle
    float TrackWidth = 1.55f;     ///< wheel centre to wheel centre across an axle
    float WheelRadius = 0.32f;    ///< tyre outer radius
    float FrontOverhang = 0.85f;  ///< front bumper to front axle
    float CabinLength = 0.45f;    ///< greenhouse length as a share of the body length (0..1)
    float CabinOffset = 0.0f;   ///< cabin centre shift towards the rear as a share of the length (-0.5..0.5)
    float CabinHeight = 0.38f;  ///< greenhouse height as a share of the total height (0..1)
    float RoofWidth = 0.78f;    ///< roof width as a share of the body width (0..1)
};

}  // namespace sr
