/*
 * Turns paint finishes and simple surface kinds into filled-in material values, and maps finishes
 * to and from their stored names. The factories start from the default Material and change only
 * what their look needs, so new fields take their defaults there. Paint goes through ApplyFinish,
 * which can also be called on an existing material to change its finish.
 */
#include "platform/render/Material.h"

#include <array>

namespace sr {
namespace {

// Indexed by the numeric value of PaintFinish in both directions, so the order must match the
// enum; swapping two entries would load stored cars with the wrong finish.
constexpr std::array<std::string_view, 4> kFinishNames = {"GLOSS", "METALLIC", "MATTE", "CHROME"};

}  // namespace

void Material::ApplyFinish(PaintFinish finish) {
    // Also brings an unlit material back to lit. Every case below sets the same seven parameters,
    // so going from Chrome to Matte leaves no mirror behind; colour, emission, blending and
    // surface detail are untouched.
    shading = ShadingModel::Lit;
    switch (finish) {
        case PaintFinish::Gloss:  // solid colour under a clear lacquer
            // The lacquer reflects little head-on: more and the sky's white would
            // bleach a deep colour (red towards pink) wherever the paint faces the camera.
            diffuse = 1.0f;
            specular = 0.25f;
            shininess = 80.0f;
            metallic = 0.0f;
            reflectivity = 0.02f;
            clearCoat = 0.8f;
            sparkle = 0.0f;
            break;
        case PaintFinish::Metallic:  // flakes tint the highlight, lacquer on top
            diffuse = 0.7f;
            specular = 0.8f;
            shininess = 24.0f;
            metallic = 0.7f;
            reflectivity = 0.08f;
            clearCoat = 0.6f;
            sparkle = 0.5f;
            break;
        case PaintFinish::Matte:  // no lacquer: broad, faint sheen
            diffuse = 1.0f;
            specular = 0.06f;
            shininess = 6.0f;
            metallic = 0.0f;
            reflectivity = 0.0f;
            clearCoat = 0.0f;
            sparkle = 0.0f;
            break;
        case PaintFinish::Chrome:  // a tinted mirror
            diffuse = 0.08f;
            specular = 1.0f;
            shininess = 300.0f;
            // Fully metallic, so reflections take the paint's colour; with so little diffuse
            // light, that tint is most of what shows of it.
            metallic = 1.0f;
            reflectivity = 0.85f;
            clearCoat = 0.0f;
            sparkle = 0.0f;
            break;
    }
}

Material Material::Paint(PaintFinish finish, const Vector4& color, std::string name) {
    Material m;
    m.name = std::move(name);
    m.color = color;
    m.ApplyFinish(finish);
    return m;
}

Material Material::LitColor(const Vector4& color, std::string name) {
    Material m;
    m.name = std::move(name);
    m.color = color;
    m.specular = 0.1f;
    m.shininess = 12.0f;
    return m;
}

Material Material::UnlitColor(const Vector4& color, std::string name) {
    Material m;
    m.name = std::move(name);
    m.color = color;
    m.shading = ShadingModel::Unlit;
    return m;
}

Material Material::Glass(const Vector4& tint) {
    Material m;
    m.name = "Glass";
    m.color = tint;
    m.blend = BlendMode::Transparent;
    m.doubleSided = true;
    m.diffuse = 0.3f;
    m.specular = 1.0f;
    m.shininess = 200.0f;
    m.reflectivity = 0.25f;
    return m;
}

Material Material::Lamp(const Vector4& lensColor, const Vector3& glow) {
    Material m;
    m.name = "Lamp";
    m.color = lensColor;
    m.emission = glow;
    m.specular = 0.8f;
    m.shininess = 120.0f;
    m.reflectivity = 0.1f;
    return m;
}

std::string_view Material::FinishName(PaintFinish finish) {
    // There is no range check, so the value must be one of the four finishes.
    return kFinishNames[static_cast<std::size_t>(finish)];
}

std::optional<PaintFinish> Material::FinishFromName(std::string_view name) {
    for (std::size_t i = 0; i < kFinishNames.size(); ++i) {
        // The match is exact and case-sensitive: "MATTE" at index 2 gives Matte, while "matte"
        // gives none.
        if (kFinishNames[i] == name) return static_cast<PaintFinish>(i);
    }
    return std::nullopt;
}

}  // namespace sr
