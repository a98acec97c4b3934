#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"

namespace sr {

/// The four paint finishes a car's body and rims can have.
enum class PaintFinish { Gloss = 0, Metallic = 1, Matte = 2, Chrome = 3 };

/// How a surface is lit.
enum class ShadingModel {
    Lit,    ///< sun, ambient, lamps, sky reflection and fog
    Unlit,  ///< colour (times vertex colour) plus fog: lamp lenses, markings at night, glows
};

/// How a surface combines with what is behind it.
enum class BlendMode {
    Opaque,
    Transparent,  ///< alpha blended, drawn after opaque surfaces, far to near
    Additive,     ///< light added on top: sparks, glows
};

/// Procedural detail the lit shader works into a surface's base colour from its
/// world position (and, on a road, its position across the lanes): no textures.
enum class SurfaceDetail {
    None = 0,
    Asphalt = 1,   ///< chip grain, patches, and worn wheel tracks in every lane (`detailScale`: lane width, m)
    Grass = 2,     ///< tufts and drier patches
    Sand = 3,      ///< wind ripples and grain
    Rock = 4,      ///< layered strata and cracks
    Concrete = 5,  ///< fine grain and stains
    Water = 6,     ///< ripples that break up the reflection
};

/// Surface look of a mesh slot. A material is a plain value: copying one copies
/// every property (the repaint code copies a finish template into a car's own
/// material and then sets its colour).
///
/// Colours are linear RGBA in 0..1. The shading parameters are what a finish
/// turns into; `ApplyFinish` sets them, and any of them may be tuned afterwards.
struct Material {
    std::string name = "Material";
    Vector4 color{1.0f};     ///< base colour; alpha is used when blended
    Vector3 emission{0.0f};  ///< light the surface gives off by itself (added, not lit)
    ShadingModel shading = ShadingModel::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;  ///< draw back faces too (glass panes, thin signs)

    float diffuse = 1.0f;       ///< share of the base colour lit diffusely
    float specular = 0.3f;      ///< strength of the sun and lamp highlights
    float shininess = 32.0f;    ///< Blinn-Phong exponent: 8 dull .. 400 mirror-sharp
    float metallic = 0.0f;      ///< 0: white highlights and reflections; 1: tinted by the base colour
    float reflectivity = 0.0f;  ///< sky reflection at normal incidence (fresnel raises it at grazing angles)
    float clearCoat = 0.0f;     ///< extra sharp white highlight and reflection of a lacquer layer
    float sparkle = 0.0f;       ///< metal flake glitter in the highlight
    SurfaceDetail detail = SurfaceDetail::None;
    float detailScale = 1.0f;     ///< asphalt: the lane width (m); other details: metres per pattern
    float detailStrength = 1.0f;  ///< 0 flat .. 1 as designed .. 2 twice as marked

    /// Sets the shading parameters of a paint finish (the colour stays).
    void ApplyFinish(PaintFinish finish);

    /// A lit paint of that finish and colour.
    static Material Paint(PaintFinish finish, const Vector4& color, std::string name = "Paint");
    static Material LitColor(const Vector4& color, std::string name = "Lit");
    static Material UnlitColor(const Vector4& color, std::string name = "Unlit");
    /// Dark tinted glass: transparent, sharp reflections.
    static Material Glass(const Vector4& tint = Vector4(0.05f, 0.07f, 0.09f, 0.85f));
    /// Self-lit lamp lens: `glow` is its emitted colour (zero when the lamp is off).
    static Material Lamp(const Vector4& lensColor, const Vector3& glow);

    /// "GLOSS", "METALLIC", "MATTE", "CHROME" (the names a car's record stores).
    static std::string_view FinishName(PaintFinish finish);
    /// The finish of a stored name; none for any other text.
    static std::optional<PaintFinish> FinishFromName(std::string_view name);
};

}  // namespace sr
