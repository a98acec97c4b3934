/*
 * Builds the paint templates keyed by Material::FinishName, looks them up by that name and makes
 * blank lit materials.
 */
#include "garage/PaintMaterialDatabase.h"

namespace sr {

PaintMaterialDatabase PaintMaterialDatabase::Authored() {
    PaintMaterialDatabase db;
    for (PaintFinish finish : {PaintFinish::Gloss, PaintFinish::Metallic, PaintFinish::Matte, PaintFinish::Chrome}) {
        const std::string name(Material::FinishName(finish));
        Material paint = Material::Paint(finish, Vector4(1.0f), name);
        db.BodyPaintMaterials.emplace(name, paint);
        db.RimsPaintMaterials.emplace(name, paint);
    }
    return db;
}

// Returns a pointer into the map, valid while the database and that entry live; names must match
// exactly, case included.
const Material* PaintMaterialDatabase::BodyTemplate(std::string_view finishName) const {
    const auto it = BodyPaintMaterials.find(finishName);
    return it != BodyPaintMaterials.end() ? &it->second : nullptr;
}

Material PaintMaterialDatabase::NewPaintMaterial(std::string name) const {
    Material m;
    m.name = std::move(name);
    m.shading = ShadingModel::Lit;
    return m;
}

}  // namespace sr
