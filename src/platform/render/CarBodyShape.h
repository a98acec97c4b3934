#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

/// How a car's head lamps look from the front.
enum class HeadLampStyle {
    Slim,    ///< a wide narrow lens at each front corner
    Round,   ///< two round lamps each side, set in the nose
    PopUp,   ///< closed pop-up covers: a thin lens line on the nose's top edge
    Hidden,  ///< behind a full-width grille: small lenses in a dark band across the nose
};

/// How a car's tail lamps look from behind.
enum class TailLampStyle {
    Slim,   ///< a lens at each rear corner
    Round,  ///< two round lamps each side
    Bar,    ///< one band across the whole tail
};

/// What sits on a car's boot lid.
enum class SpoilerStyle {
    None,
    Lip,       ///< a thin lip on the tail's top edge
    Ducktail,  ///< the tail's edge kicked up
    Wing,      ///< a wing on two struts above the boot lid
};

/// Dimensions that shape a procedural car body (metres). The body's origin is
/// on the ground under the middle of the car, +Z towards the nose. Typical
/// values are those of a compact sports coupe.
struct CarBodyShape {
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
    float noseRounding = 0.07f;   ///< how far the top edge rounds down at the very nose (m)
    float tailRounding = 0.07f;   ///< the same at the tail
    float archFlare = 0.0f;       ///< how far the body bulges out over each axle (m, each side)
    float hoodBulge = 0.0f;       ///< height of a power bulge or scoop on the bonnet (m)
    HeadLampStyle headLamps = HeadLampStyle::Slim;
    TailLampStyle tailLamps = TailLampStyle::Slim;
    SpoilerStyle spoiler = SpoilerStyle::None;
    float spoilerHeight = 0.25f;  ///< a wing's height over the boot lid (m)

    /// Centre of wheel `index` (0 front left, 1 front right, 2 rear left, 3 rear right) in the body's space.
    Vector3 WheelCenter(int index) const {
        const float x = width * 0.5f - trackInset - wheelWidth * 0.5f;
        const float z = wheelbase * 0.5f;
        return {index % 2 == 0 ? -x : x, wheelRadius, index < 2 ? z : -z};
    }
};

}  // namespace sr
