/*
 * Gives a finished car object its visible parts and keeps their look in step with the car's state.
 * Dress builds the body, lamps, wheels, brakes and shadow, and hooks the paint and rim controllers
 * to the tuning controller. Each material slot that can turn see-through is recorded with its
 * opaque material and a transparent copy, the ghost. LateUpdate then reads the layer of the "Body"
 * holder and the state of the front light, and swaps materials or changes lamp emission when
 * either differs from last time. Ghosts are copies, so a change to an opaque material must be
 * followed by a refresh.
 */
#include "scenes/CarVisuals.h"

#include <string>

#include "car/CarData.h"
#include "car/CarSpecs.h"
#include "garage/CaliperRotator.h"
#include "garage/PaintMaterialDatabase.h"
#include "garage/VisualTuningController.h"
#include "garage/WheelsTuningController.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/vehicle/CarWheel.h"
#include "scenes/CarBodySway.h"
#include "scenes/CarBodySwayView.h"
#include "scenes/CarResources.h"
#include "scenes/WheelPartMeshes.h"
#include "tuning/CarTuningController.h"
#include "vehicle/CarLights.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

// Emission of the lamp lenses. With the lights off the head lamps drop to zero, while the tail
// lamps keep the faint red of the idle value.
const Vector3 kHeadLampGlow{4.0f, 3.8f, 3.2f};
const Vector3 kTailLampLit{2.2f, 0.08f, 0.05f};
const Vector3 kTailLampIdle{0.25f, 0.01f, 0.01f};

/// The paint, rims and tyres of `from` (what a car looks like), into `to`.
void CopyLook(const CarData& from, CarData& to) {
    // Only these fields change; the rest of `to` keeps the values the tuning controller already
    // holds.
    to.bodyPaintType = from.bodyPaintType;
    to.bodyColor = from.bodyColor;
    to.frontRimsPaintType = from.frontRimsPaintType;
    to.frontRimsColor = from.frontRimsColor;
    to.rearRimsPaintType = from.rearRimsPaintType;
    to.rearRimsColor = from.rearRimsColor;
    to.currentFrontRims = from.currentFrontRims;
    to.currentRearRims = from.currentRearRims;
    to.frontRimSize = from.frontRimSize;
    to.rearRimSize = from.rearRimSize;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares the types
// held by unique_ptr, and deleting them needs the full definitions.
CarVisuals::CarVisuals() = default;
CarVisuals::~CarVisuals() = default;

// Null until the paint controller exists and has a body material.
const Material* CarVisuals::bodyPaint() const {
    return paint_ != nullptr && paint_->bodyMaterial ? paint_->bodyMaterial.get() : nullptr;
}

void CarVisuals::Dress(const CarSpecs& specs, const CarData& record) {
    if (dressed_) return;
    Transform* body = transform().Find("Body");
    auto* controller = GetComponent<VDK_CarControllerV3>();
    auto* tuning = GetComponent<CarTuningController>();
    if (body == nullptr || controller == nullptr || tuning == nullptr) {
        Log::Errorf("CarVisuals: the car '{}' has no body holder or controllers; it stays undrawn",
                    gameObject().name());
        return;
    }
    // Set only once the needed parts are found, before anything is created, so a call that failed
    // above can be repeated later.
    dressed_ = true;
    visualsHolder_ = &body->gameObject();
    const CarBodyShape& shape = specs.BodyShape;
    Scene& s = scene();
    // The fallback is stored in the public pointer as well, so the code below reads one pointer
    // whoever owns the set.
    if (paintMaterials == nullptr) {
        ownPaints_ = std::make_unique<PaintMaterialDatabase>(PaintMaterialDatabase::Authored());
        paintMaterials = ownPaints_.get();
    }
    if (wheelParts == nullptr) {
        ownParts_ = std::make_unique<WheelPartMeshes>();
        wheelParts = ownParts_.get();
    }
    // The controllers made below work from this record, so the look must be in it before their
    // first paint and rim build.
    CopyLook(record, tuning->carData);

    // Both lamp materials are kept as members and shared with the lamp renderer, which lets
    // FollowLights change the emission without touching the renderer.
    headLamp_ = std::make_shared<Material>(Material::Lamp(Vector4(0.85f, 0.88f, 0.9f, 1.0f), Vector3(0.0f)));
    tailLamp_ = std::make_shared<Material>(Material::Lamp(Vector4(0.5f, 0.02f, 0.02f, 1.0f), kTailLampIdle));

    // The body's own origin is on the ground midway between the axles; the car's is at wheel-centre height.
    GameObject& model = s.CreateGameObject("BodyModel", visualsHolder_);
    model.transform().SetLocalPosition(Vector3(0.0f, -shape.wheelRadius, 0.0f));
    // The order of the materials has to match the slots of the body mesh; kCarPaintSlot below
    // tells the painter which of them is the paint.
    body_ = &model.AddComponent<MeshRenderer>(
        ProceduralMeshes::CarBody(shape),
        std::vector<std::shared_ptr<Material>>{
            std::make_shared<Material>(paintMaterials->NewPaintMaterial("BodyPaint")),
            std::make_shared<Material>(Material::Glass()),
            std::make_shared<Material>(Material::LitColor(Vector4(0.03f, 0.03f, 0.035f, 1.0f), "Trim"))});

    // The paint: the body's paint slot and both rim axles, from the working record.
    paint_ = &gameObject().AddComponent<VisualTuningController>();
    paint_->paintMaterialDatabase = paintMaterials;
    paint_->bodyParts = {&model};
    paint_->rendererIndex = {ProceduralMeshes::kCarPaintSlot};
    paint_->Initialize();

    // Recorded after Initialize, so the slots hold whatever materials the paint controller has
    // left on the body.
    AddSlots(*body_, slots_);
    GameObject& lamps = s.CreateGameObject("Lamps", &model);
    AddSlots(lamps.AddComponent<MeshRenderer>(ProceduralMeshes::CarLamps(shape),
                                              std::vector<std::shared_ptr<Material>>{headLamp_, tailLamp_}),
             slots_);
    // This assignment replaces the whole list, so it must come before DressWheels, which appends
    // the brake parts.
    drawnParts_ = {&model, &lamps};
    if (const auto* car = GetComponent<VDK_CarControllerV3>(); car != nullptr) {
        model.AddComponent<CarBodySwayView>().Bind(
            *car, CarBodySway::SpringsOf(specs, CarResources::ChassisFor(specs)), CarBodySway::kRollCentreHeight);
    }

    DressWheels(shape.wheelWidth, record);

    GameObject& shadow = s.CreateGameObject("ContactShadow", &gameObject());
    // Ground level is one wheel radius below the car's origin, and the disc floats 2 cm above it:
    // a radius of 0.32 m gives y = -0.30. The shadow joins neither slots_ nor drawnParts_, so
    // layer and see-through changes pass it by.
    shadow.transform().SetLocalPosition(Vector3(0.0f, -shape.wheelRadius + 0.02f, 0.0f));
    Material dark = Material::UnlitColor(Vector4(0.0f, 0.0f, 0.0f, 0.65f), "ContactShadow");
    dark.blend = BlendMode::Transparent;
    shadow.AddComponent<MeshRenderer>(ProceduralMeshes::SoftDisc(shape.width * 1.25f, shape.length * 1.1f),
                                      std::make_shared<Material>(dark));

    // A car without a front light is still dressed; frontLight_ stays null and FollowLights treats
    // the lights as off.
    if (auto* lights = GetComponent<CarLights>(); lights != nullptr && lights->FrontLight != nullptr) {
        frontLight_ = lights->FrontLight;
        frontLight_->intensity = kHeadlightIntensity;
        frontLight_->range = kHeadlightRange;
        frontLight_->spotAngle = 64.0f;
        frontLight_->innerSpotAngle = 28.0f;
        frontLight_->color = Vector3(1.0f, 0.95f, 0.85f);
    }
    // A new setup loaded onto the car repaints it and refits its wheels.
    VisualTuningController* paint = paint_;
    WheelsTuningController* wheels = wheels_;
    // The hooks ignore the record they are passed, since the controllers work from the tuning
    // controller's own.
    tuning->bodyPainter = [paint](const CarData&) {
        paint->UpdateBodyPaint();
        paint->UpdateRimsPaint();
    };
    tuning->rimBuilder = [wheels](const CarData&) { wheels->UpdateRims(); };
    // Painting may alter an opaque material that already has a ghost, so the ghosts are copied
    // again after each paint.
    paint_->AfterBodyPaint.AddListener([this] { RefreshGhosts(); });
    paint_->AfterRimsPaint.AddListener([this] { RefreshGhosts(); });
    // Matches the opaque materials now on the renderers, so the call below switches a car whose
    // holder is already on the see-through layer.
    seeThrough_ = false;
    LateUpdate();  // the first frame already shows the right look
}

void CarVisuals::DressWheels(float wheelWidth, const CarData& /*record*/) {
    // The wheel models are drawn from now on: they follow the physics wheels every frame.
    for (CarWheel* wheel : gameObject().GetComponentsInChildren<CarWheel>(true)) wheel->modelFollowsWheel = true;
    wheels_ = &gameObject().AddComponent<WheelsTuningController>();
    wheels_->resources = wheelParts;
    wheels_->wheelSize.width = wheelWidth;
    // Registered before the first UpdateRims so that the first set of wheels is collected too; no
    // other call fills wheelSlots_.
    wheels_->AfterRimsBuilt.AddListener([this] { CollectWheelSlots(); });
    wheels_->UpdateRims();

    brakes_ = &gameObject().AddComponent<CaliperRotator>();
    brakes_->resources = wheelParts;
    // The caliper colour is given as picked and has to be converted to linear before it goes into
    // a material.
    const Color caliper = kCaliperColor.ToLinear();
    brakes_->caliperMaterial = std::make_shared<Material>(
        Material::Paint(kCaliperFinish, Vector4(caliper.r, caliper.g, caliper.b, 1.0f), "Caliper"));
    brakes_->Build();
    // Brake parts go into the permanent slots_ because a rim change does not rebuild them.
    for (Transform* part : brakes_->calipers) {
        if (part == nullptr) continue;
        if (auto* renderer = part->gameObject().GetComponent<MeshRenderer>()) AddSlots(*renderer, slots_);
        drawnParts_.push_back(&part->gameObject());
    }
    for (Transform* part : brakes_->rotors) {
        if (part == nullptr) continue;
        if (auto* renderer = part->gameObject().GetComponent<MeshRenderer>()) AddSlots(*renderer, slots_);
        drawnParts_.push_back(&part->gameObject());
    }
}

// Starts from empty lists each time, since the old entries point to renderers and objects that the
// rim change is replacing.
void CarVisuals::CollectWheelSlots() {
    wheelSlots_.clear();
    wheelParts_.clear();
    if (wheels_ == nullptr) return;
    for (GameObject* wheel : wheels_->wheels) {
        if (wheel == nullptr) continue;
        for (Transform* child : wheel->transform().children()) {
            GameObject& part = child->gameObject();
            if (!part.activeSelf()) continue;  // an old part, going at the end of the frame
            wheelParts_.push_back(&part);
            if (auto* renderer = part.GetComponent<MeshRenderer>()) AddSlots(*renderer, wheelSlots_);
        }
    }
    // New parts arrive with opaque materials. LateUpdate acts only when the see-through state
    // changes, so a car already see-through would otherwise show solid wheels.
    if (seeThrough_) {
        for (Slot& slot : wheelSlots_)
            slot.renderer->materials[static_cast<std::size_t>(slot.index)] = slot.ghost;
    }
}

// Call this while the renderer shows its opaque materials, since whatever is in a slot is taken as
// opaque. No slot may be null, because RefreshGhost dereferences it.
void CarVisuals::AddSlots(MeshRenderer& renderer, std::vector<Slot>& into) {
    for (int i = 0; i < static_cast<int>(renderer.materials.size()); ++i) {
        Slot slot;
        slot.renderer = &renderer;
        slot.index = i;
        slot.opaque = renderer.materials[static_cast<std::size_t>(i)];
        RefreshGhost(slot);
        into.push_back(std::move(slot));
    }
}

// Always starts from the opaque material, so repeated refreshes do not fade it further: an alpha
// of 1.0 gives 0.3 every time.
void CarVisuals::RefreshGhost(Slot& slot) {
    Material ghost = *slot.opaque;
    ghost.blend = BlendMode::Transparent;
    ghost.color.w *= kSeeThroughAlpha;
    ghost.name += " (see-through)";
    // Overwriting the existing ghost keeps the same object, so a renderer showing it picks up the
    // change without being reassigned.
    if (slot.ghost) {
        *slot.ghost = ghost;
    } else {
        slot.ghost = std::make_shared<Material>(ghost);
    }
}

void CarVisuals::RefreshGhosts() {
    for (Slot& slot : slots_) RefreshGhost(slot);
    for (Slot& slot : wheelSlots_) RefreshGhost(slot);
}

// The record is copied first because the updates work from it. UpdateRims comes last, and the
// wheel slots are then collected again with new ghosts.
void CarVisuals::Repaint(const CarData& record) {
    if (!dressed_) return;
    if (auto* tuning = GetComponent<CarTuningController>()) CopyLook(record, tuning->carData);
    paint_->UpdateBodyPaint();
    paint_->UpdateRimsPaint();
    wheels_->UpdateRims();
}

// Swaps pointers only; both materials stay in the slot, so switching back restores the opaque one
// as it is by then.
void CarVisuals::ApplySeeThrough(bool seeThrough) {
    seeThrough_ = seeThrough;
    for (std::vector<Slot>* slots : {&slots_, &wheelSlots_}) {
        for (Slot& slot : *slots) {
            slot.renderer->materials[static_cast<std::size_t>(slot.index)] = seeThrough ? slot.ghost : slot.opaque;
        }
    }
}

void CarVisuals::FollowLights() {
    const bool on = frontLight_ != nullptr && frontLight_->isActiveAndEnabled();
    // lightsOn_ starts false, which matches the unlit emissions set in Dress, so nothing is done
    // until the light first comes on.
    if (on == lightsOn_) return;
    lightsOn_ = on;
    headLamp_->emission = on ? kHeadLampGlow : Vector3(0.0f);
    tailLamp_->emission = on ? kTailLampLit : kTailLampIdle;
    for (Slot& slot : slots_) {
        // Compares pointers, so only the slots sharing these two lamp materials are copied again.
        if (slot.opaque == headLamp_ || slot.opaque == tailLamp_) RefreshGhost(slot);
    }
}

void CarVisuals::LateUpdate() {
    if (!dressed_) return;
    // The car moves its own holders between layers; what was made here follows them.
    const int layer = visualsHolder_->layer();
    // Repeated on every call, not just on a change, so wheel parts built since the last one also
    // get the holder's layer.
    for (GameObject* part : drawnParts_) part->SetLayer(layer);
    for (GameObject* part : wheelParts_) part->SetLayer(layer);
    const bool seeThrough = layer == PhysicsLayers::kSeeThroughCarVisuals;
    if (seeThrough != seeThrough_) ApplySeeThrough(seeThrough);
    FollowLights();
}

}  // namespace sr
