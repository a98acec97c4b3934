#include "scenes/CarVisuals.h"

#include <string>

#include "car/CarData.h"
#include "car/CarSpecs.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMeshes.h"
#include "scenes/CarBodyShapeOf.h"
#include "scenes/CarBodySway.h"
#include "scenes/CarResources.h"
#include "tuning/CarTuningController.h"
#include "vehicle/CarLights.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

const Vector3 kHeadLampGlow{4.0f, 3.8f, 3.2f};
const Vector3 kTailLampLit{2.2f, 0.08f, 0.05f};
const Vector3 kTailLampIdle{0.25f, 0.01f, 0.01f};
constexpr const char* kWheelHolders[4] = {"FL Model", "FR Model", "RL Model", "RR Model"};

/// A picked colour as the linear colour the renderer lights.
Vector4 ToVector(const Color& picked) {
    const Color c = picked.ToLinear();
    return Vector4(c.r, c.g, c.b, 1.0f);
}

Material PaintOf(const std::string& finishName, const Color& color, const char* name) {
    const PaintFinish finish = Material::FinishFromName(finishName).value_or(PaintFinish::Gloss);
    return Material::Paint(finish, ToVector(color), name);
}

/// Spokes of a rim design: the rim's id picks one of a few patterns, so rims differ and stay the same.
int SpokesOf(const std::string& rimId) {
    unsigned h = 0;
    for (char c : rimId) h = h * 31u + static_cast<unsigned char>(c);
    static constexpr int kPatterns[] = {5, 6, 7, 10, 12};
    return rimId.empty() ? 5 : kPatterns[h % 5];
}

}  // namespace

void CarVisuals::Dress(const CarSpecs& specs, const CarData& record) {
    if (dressed_) return;
    Transform* body = transform().Find("Body");
    Transform* wheels = transform().Find("WheelModels");
    if (body == nullptr || wheels == nullptr) {
        Log::Errorf("CarVisuals: the car '{}' has no body or wheel-model holder; it stays undrawn",
                    gameObject().name());
        return;
    }
    dressed_ = true;
    visualsHolder_ = &body->gameObject();
    const CarBodyShape shape = CarBodyShapeOf(specs.BodyShape);
    Scene& s = scene();

    paint_ = {
        std::make_shared<Material>(PaintOf(record.bodyPaintType, record.bodyColor, "BodyPaint")),
        std::make_shared<Material>(PaintOf(record.frontRimsPaintType, record.frontRimsColor, "FrontRims")),
        std::make_shared<Material>(PaintOf(record.rearRimsPaintType, record.rearRimsColor, "RearRims"))};
    headLamp_ = std::make_shared<Material>(Material::Lamp(Vector4(0.85f, 0.88f, 0.9f, 1.0f), Vector3(0.0f)));
    tailLamp_ = std::make_shared<Material>(Material::Lamp(Vector4(0.5f, 0.02f, 0.02f, 1.0f), kTailLampIdle));

    // The body's own origin is on the ground midway between the axles; the car's is at wheel-centre height.
    GameObject& model = s.CreateGameObject("BodyModel", visualsHolder_);
    model.transform().SetLocalPosition(Vector3(0.0f, -shape.wheelRadius, 0.0f));
    body_ = &model.AddComponent<MeshRenderer>(
        ProceduralMeshes::CarBody(shape),
        std::vector<std::shared_ptr<Material>>{
            paint_[0], std::make_shared<Material>(Material::Glass()),
            std::make_shared<Material>(Material::LitColor(Vector4(0.03f, 0.03f, 0.035f, 1.0f), "Trim"))});
    AddSlots(*body_);
    GameObject& lamps = s.CreateGameObject("Lamps", &model);
    AddSlots(lamps.AddComponent<MeshRenderer>(ProceduralMeshes::CarLamps(shape),
                                              std::vector<std::shared_ptr<Material>>{headLamp_, tailLamp_}));
    drawnParts_ = {&model, &lamps};
    if (const auto* car = GetComponent<VDK_CarControllerV3>(); car != nullptr) {
        model.AddComponent<CarBodySwayView>().Bind(
            *car, CarBodySway::SpringsOf(specs, CarResources::ChassisFor(specs)), CarBodySway::kRollCentreHeight);
    }

    // Rims and tyres on each wheel model's "Rim": the holder follows the physics wheel.
    auto rubber =
        std::make_shared<Material>(Material::LitColor(Vector4(0.035f, 0.035f, 0.04f, 1.0f), "Tyre"));
    auto front =
        ProceduralMeshes::Wheel(shape.wheelRadius, shape.wheelWidth, SpokesOf(record.currentFrontRims));
    auto rear =
        record.currentRearRims == record.currentFrontRims
            ? front
            : ProceduralMeshes::Wheel(shape.wheelRadius, shape.wheelWidth, SpokesOf(record.currentRearRims));
    for (int i = 0; i < 4; ++i) {
        Transform* holder = wheels->Find(kWheelHolders[i]);
        Transform* rim = holder != nullptr ? holder->Find("Rim") : nullptr;
        if (rim == nullptr) continue;
        // The rim's face is on the wheel's +X side: the left wheels turn round to show theirs.
        if (i % 2 == 0) rim->SetLocalRotation(math::Euler(0.0f, 180.0f, 0.0f));
        AddSlots(rim->gameObject().AddComponent<MeshRenderer>(
            i < 2 ? front : rear, std::vector<std::shared_ptr<Material>>{rubber, paint_[i < 2 ? 1 : 2]}));
        drawnParts_.push_back(&rim->gameObject());
    }

    GameObject& shadow = s.CreateGameObject("ContactShadow", &gameObject());
    shadow.transform().SetLocalPosition(Vector3(0.0f, -shape.wheelRadius + 0.02f, 0.0f));
    Material dark = Material::UnlitColor(Vector4(0.0f, 0.0f, 0.0f, 0.65f), "ContactShadow");
    dark.blend = BlendMode::Transparent;
    shadow.AddComponent<MeshRenderer>(ProceduralMeshes::SoftDisc(shape.width * 1.25f, shape.length * 1.1f),
                                      std::make_shared<Material>(dark));

    if (auto* lights = GetComponent<CarLights>(); lights != nullptr && lights->FrontLight != nullptr) {
        frontLight_ = lights->FrontLight;
        frontLight_->intensity = kHeadlightIntensity;
        frontLight_->range = kHeadlightRange;
        frontLight_->spotAngle = 64.0f;
        frontLight_->innerSpotAngle = 28.0f;
        frontLight_->color = Vector3(1.0f, 0.95f, 0.85f);
    }
    if (auto* tuning = GetComponent<CarTuningController>(); tuning != nullptr && !tuning->bodyPainter) {
        tuning->bodyPainter = [this](const CarData& data) { Repaint(data); };
        tuning->rimBuilder = [this](const CarData& data) { Repaint(data); };
    }
    seeThrough_ = false;
    LateUpdate();  // the first frame already shows the right look
}

void CarVisuals::AddSlots(MeshRenderer& renderer) {
    for (int i = 0; i < static_cast<int>(renderer.materials.size()); ++i) {
        Slot slot;
        slot.renderer = &renderer;
        slot.index = i;
        slot.opaque = renderer.materials[static_cast<std::size_t>(i)];
        RefreshGhost(slot);
        slots_.push_back(std::move(slot));
    }
}

void CarVisuals::RefreshGhost(Slot& slot) {
    Material ghost = *slot.opaque;
    ghost.blend = BlendMode::Transparent;
    ghost.color.w *= kSeeThroughAlpha;
    ghost.name += " (see-through)";
    if (slot.ghost) {
        *slot.ghost = ghost;
    } else {
        slot.ghost = std::make_shared<Material>(ghost);
    }
}

void CarVisuals::Repaint(const CarData& record) {
    if (!dressed_) return;
    *paint_[0] = PaintOf(record.bodyPaintType, record.bodyColor, "BodyPaint");
    *paint_[1] = PaintOf(record.frontRimsPaintType, record.frontRimsColor, "FrontRims");
    *paint_[2] = PaintOf(record.rearRimsPaintType, record.rearRimsColor, "RearRims");
    for (Slot& slot : slots_) RefreshGhost(slot);
}

void CarVisuals::ApplySeeThrough(bool seeThrough) {
    seeThrough_ = seeThrough;
    for (Slot& slot : slots_) {
        slot.renderer->materials[static_cast<std::size_t>(slot.index)] =
            seeThrough ? slot.ghost : slot.opaque;
    }
}

void CarVisuals::FollowLights() {
    const bool on = frontLight_ != nullptr && frontLight_->isActiveAndEnabled();
    if (on == lightsOn_) return;
    lightsOn_ = on;
    headLamp_->emission = on ? kHeadLampGlow : Vector3(0.0f);
    tailLamp_->emission = on ? kTailLampLit : kTailLampIdle;
    for (Slot& slot : slots_) {
        if (slot.opaque == headLamp_ || slot.opaque == tailLamp_) RefreshGhost(slot);
    }
}

void CarVisuals::LateUpdate() {
    if (!dressed_) return;
    // The car moves its own holders between layers; what was made here follows them.
    const int layer = visualsHolder_->layer();
    for (GameObject* part : drawnParts_) part->SetLayer(layer);
    const bool seeThrough = layer == PhysicsLayers::kSeeThroughCarVisuals;
    if (seeThrough != seeThrough_) ApplySeeThrough(seeThrough);
    FollowLights();
}

}  // namespace sr
