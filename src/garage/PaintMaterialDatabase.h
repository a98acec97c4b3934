#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/render/Material.h"

namespace sr {

/// The paint finishes a car can wear, as template materials by finish name
/// ("GLOSS", "METALLIC", "MATTE", "CHROME"). A repaint copies the template of
/// the record's finish into the car's own material and then sets its colour.
struct PaintMaterialDatabase {
    /// Name of the lit shading every car paint material uses.
    std::string CarPaintShader = "CarPaint";
    /// Finish name -> template (white; the colour comes from the record). Body and rims both read these.
    std::map<std::string, Material, std::less<>> BodyPaintMaterials;
    /// Kept beside the body templates; the game paints rims from `BodyPaintMaterials` too.
    std::map<std::string, Material, std::less<>> RimsPaintMaterials;

    /// The four finishes as the renderer's paint shading defines them.
    static PaintMaterialDatabase Authored();
    /// The template of a finish; null for a name that is none of the four.
    const Material* BodyTemplate(std::string_view finishName) const;
    /// A new, empty material of the car paint shading (what a car's own paint starts from).
    Material NewPaintMaterial(std::string name) const;
};

}  // namespace sr
