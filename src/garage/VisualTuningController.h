#pragma once

#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/ResponseList.h"

namespace sr {

class VDK_CarControllerV3;
struct CarData;
struct Material;
struct PaintMaterialDatabase;

/// Turns the finishes and colours of the car's working record (its tuning
/// controller's `carData`) into the car's own paint materials: one for the
/// body, one per rim axle. The body parts' renderers carry `bodyMaterial` in
/// their paint slot; the rims built by the wheels controller carry the rim
/// materials. A repaint changes the materials in place, so every renderer
/// holding them follows.
///
/// Colours in the record are display values as picked; the materials hold
/// them in linear light (`Color::ToLinear`), which is what the renderer lights.
class VisualTuningController : public Component {
public:
    const PaintMaterialDatabase* paintMaterialDatabase = nullptr;
    VDK_CarControllerV3* carController = nullptr;
    std::shared_ptr<Material> bodyMaterial;       ///< made on first use
    std::shared_ptr<Material> frontRimsMaterial;  ///< made on first use
    std::shared_ptr<Material> rearRimsMaterial;   ///< made on first use
    /// Objects whose renderer carries the body paint; must not be empty.
    std::vector<GameObject*> bodyParts;
    /// For each body part, the material slot that takes the body paint (missing entries: slot 0).
    std::vector<int> rendererIndex;
    /// After every body repaint.
    ResponseList<> AfterBodyPaint;
    /// After every rims repaint (the see-through copies follow).
    ResponseList<> AfterRimsPaint;

    /// Finds the car controller on the same object and registers with it.
    void InitReferences();
    /// Makes the three materials, puts the body paint into the body parts' slots, paints body and rims.
    void Initialize();
    /// Body material = the template of the record's body finish, in the record's body colour.
    void UpdateBodyPaint();
    /// Rim materials = the templates of the record's rim finishes, in their colours.
    void UpdateRimsPaint();

    /// A picked (display) colour as the linear colour a material holds, opaque.
    static Vector4 LinearPaintColor(const Color& picked);

    void Awake() override;

private:
    const CarData* Record() const;
    void PaintFrom(Material& material, const std::string& finishName, const Color& color) const;
};

}  // namespace sr
