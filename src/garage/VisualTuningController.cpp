/*
 * Paints the car's body and rims from its tuning record through three shared materials. Initialize
 * makes them and puts the body material into the body parts' renderers, then calls the two update
 * methods; those in turn call Initialize when their materials are missing. PaintFrom changes a
 * material's contents, not the pointer, so holders follow a repaint, and the matching response
 * list is invoked afterwards.
 */
#include "garage/VisualTuningController.h"

#include "car/CarData.h"
#include "garage/PaintMaterialDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void VisualTuningController::Awake() { InitReferences(); }

void VisualTuningController::InitReferences() {
    if (carController == nullptr) carController = GetComponent<VDK_CarControllerV3>();
    if (carController != nullptr) carController->visualTuningController = this;
}

Vector4 VisualTuningController::LinearPaintColor(const Color& picked) {
    const Color c = picked.ToLinear();
    return Vector4(c.r, c.g, c.b, 1.0f);
}

const CarData* VisualTuningController::Record() const {
    if (carController == nullptr || carController->tuningController == nullptr) return nullptr;
    return &carController->tuningController->carData;
}

void VisualTuningController::Initialize() {
    if (paintMaterialDatabase == nullptr) {
        Log::Errorf("VisualTuningController on '{}' has no paint materials", gameObject().name());
        return;
    }
    // The three materials must exist before the update calls below; with one missing, those would
    // call Initialize again.
    bodyMaterial = std::make_shared<Material>(paintMaterialDatabase->NewPaintMaterial("BodyPaint"));
    frontRimsMaterial = std::make_shared<Material>(paintMaterialDatabase->NewPaintMaterial("FrontRims"));
    rearRimsMaterial = std::make_shared<Material>(paintMaterialDatabase->NewPaintMaterial("RearRims"));
    for (std::size_t i = 0; i < bodyParts.size(); ++i) {
        auto* renderer = bodyParts[i] != nullptr ? bodyParts[i]->GetComponent<MeshRenderer>() : nullptr;
        if (renderer == nullptr) continue;
        const auto slot = static_cast<std::size_t>(i < rendererIndex.size() ? rendererIndex[i] : 0);
        // Slot 2 on a renderer with one material grows the list to 3 entries before the write.
        if (renderer->materials.size() <= slot) renderer->materials.resize(slot + 1);
        renderer->materials[slot] = bodyMaterial;
    }
    UpdateBodyPaint();
    UpdateRimsPaint();
}

void VisualTuningController::PaintFrom(Material& material, const std::string& finishName, const Color& color) const {
    const Material* finish = paintMaterialDatabase->BodyTemplate(finishName);
    // A finish name without a template is logged and painted as gloss.
    if (finish == nullptr) {
        Log::Error("Wrong color name");
        finish = paintMaterialDatabase->BodyTemplate(Material::FinishName(PaintFinish::Gloss));
    }
    // Saved because copying the finish overwrites the name too; the colour is set after the copy
    // for the same reason.
    const std::string name = material.name;
    if (finish != nullptr) material = *finish;  // every property of the finish
    material.name = name;
    material.color = LinearPaintColor(color);
}

void VisualTuningController::UpdateBodyPaint() {
    if (bodyParts.empty()) {
        // Without a part to carry it a repaint has nothing to paint (and would remake its materials forever).
        Log::Errorf("VisualTuningController on '{}' has no body parts to paint", gameObject().name());
        return;
    }
    if (!bodyMaterial) {
        Initialize();
        return;  // Initialize painted the body
    }
    const CarData* record = Record();
    // Without a record the material keeps its present look and the listeners are not called.
    if (record == nullptr) return;
    PaintFrom(*bodyMaterial, record->bodyPaintType, record->bodyColor);
    AfterBodyPaint.Invoke();
}

void VisualTuningController::UpdateRimsPaint() {
    if (!frontRimsMaterial || !rearRimsMaterial) {
        // Initialize ends by painting the rims itself, with the materials now present, hence the
        // return that follows.
        if (!bodyParts.empty() && paintMaterialDatabase != nullptr) Initialize();
        return;
    }
    const CarData* record = Record();
    if (record == nullptr || paintMaterialDatabase == nullptr) return;
    PaintFrom(*frontRimsMaterial, record->frontRimsPaintType, record->frontRimsColor);
    PaintFrom(*rearRimsMaterial, record->rearRimsPaintType, record->rearRimsColor);
    AfterRimsPaint.Invoke();
}

}  // namespace sr
