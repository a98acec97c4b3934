#pragma once

namespace sr {

/// Head lamps as the catalogue names them ("slim", "round", "popup", "hidden").
enum class CarHeadLamps { Slim, Round, PopUp, Hidden };
/// Tail lamps ("slim", "round", "bar").
enum class CarTailLamps { Slim, Round, Bar };
/// The boot lid's spoiler ("none", "lip", "ducktail", "wing").
enum class CarSpoiler { None, Lip, Ducktail, Wing };

/// A car model's outer body as the catalogue authors it (metres): what shapes
/// its drawn body, places its wheels and sizes its collider. The origin is on
/// the ground under the middle of the car, +Z towards the nose. The defaults
/// are those of a compact sports coupe.
struct CarBodyDimensions {
    float length = 4.3f;     ///< bumper to bumper
    float width = 1.8f;      ///< body width without mirrors
    float height = 1.3f;     ///< ground to roof
    float wheelbase = 2.6f;  ///< front axle to rear axle
    float wheelRadius = 0.33f;
    float wheelWidth = 0.24f;
    float trackInset = 0.03f;       ///< how far the tyre's outer face sits inside the body side
    float groundClearance = 0.16f;  ///< ground to the sill
    float beltlineHeight = 0.86f;   ///< ground to the bottom of the side windows
    float hoodDrop = 0.14f;         ///< how much lower the nose is than the beltline
    float deckDrop = 0.06f;         ///< how much lower the tail is than the beltline
    float cabinLength = 2.3f;       ///< windshield base to rear window base
    float cabinOffset = -0.2f;    ///< cabin centre along Z from the body centre (negative: towards the tail)
    float windshieldRake = 1.6f;  ///< run / rise of the windshield (1.6 is about 58 degrees from vertical)
    float rearWindowRake = 1.2f;  ///< run / rise of the rear window
    float roofTaper = 0.82f;      ///< roof width over the width at the beltline
    float cornerRadius = 0.12f;   ///< rounding of the body's cross-section corners
    float noseTaper = 0.26f;      ///< how much narrower the nose is than the body (share of the width)
    float tailTaper = 0.26f;      ///< the same at the tail
    float noseRounding = 0.07f;   ///< how far the top edge rounds down at the very nose
    float tailRounding = 0.07f;   ///< the same at the tail
    float archFlare = 0.0f;       ///< how far the body bulges out over each axle (each side)
    float hoodBulge = 0.0f;       ///< height of a power bulge or scoop on the bonnet
    CarHeadLamps headLamps = CarHeadLamps::Slim;
    CarTailLamps tailLamps = CarTailLamps::Slim;
    CarSpoiler spoiler = CarSpoiler::None;
    float spoilerHeight = 0.25f;  ///< a wing's height over the boot lid
};

}  // namespace sr
