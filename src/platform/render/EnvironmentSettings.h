#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

/// Sky, ambient light and fog of a scene (linear colours).
struct EnvironmentSettings {
    Vector3 skyZenith{0.18f, 0.36f, 0.72f};
    Vector3 skyHorizon{0.70f, 0.80f, 0.90f};
    Vector3 groundColor{0.30f, 0.28f, 0.25f};    ///< below the horizon
    Vector3 ambientSky{0.36f, 0.42f, 0.52f};     ///< ambient from above
    Vector3 ambientGround{0.20f, 0.18f, 0.16f};  ///< ambient from below
    Vector3 fogColor{0.70f, 0.78f, 0.86f};
    float fogDensity = 0.0025f;  ///< exponential-squared fog per metre; 0 switches fog off
    /// Sun used when the scene has no directional light: direction the light
    /// travels (from the sun towards the ground), colour and strength.
    Vector3 sunDirection{-0.4f, -0.8f, 0.45f};
    Vector3 sunColor{1.0f, 0.95f, 0.86f};
    float sunIntensity = 1.1f;
    float sunDiscSize = 0.9995f;  ///< cosine of the sun disc's radius on the sky
    float starBrightness = 0.0f;  ///< stars on the night sky
    float exposure = 1.0f;        ///< multiplies the final colour before tone mapping

    static EnvironmentSettings Day();
    static EnvironmentSettings Dusk();
    /// Dark sky with stars, faint moonlight and dark ambient: lamps and headlights carry the picture.
    static EnvironmentSettings Night();
};

}  // namespace sr
