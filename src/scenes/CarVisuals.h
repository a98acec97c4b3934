#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace sr {

class CaliperRotator;
class Light;
class MeshRenderer;
class VisualTuningController;
class WheelPartMeshes;
class WheelPartResources;
class WheelsTuningController;
struct CarData;
struct CarSpecs;
struct Material;
struct PaintMaterialDatabase;

/// Dresses a race car object (player's, bot's or a car on show) for the eye:
/// a procedural body shaped by the car's body dimensions on the car's "Body"
/// holder, lamps, a contact shadow, and the car's paint, wheel and brake
/// controllers: `VisualTuningController` (body and rim paint of the record's
/// finishes and colours), `WheelsTuningController` (the record's rims and tyre
/// sizes on the wheel models, so they follow the physics wheels' poses) and
/// `CaliperRotator` (brake discs and calipers). It also:
/// - draws the car see-through while its visuals are on the see-through layer
///   (the bot at the start of a battle, a car passing through another),
/// - lights the lamp lenses while the car's front light is on,
/// - repaints when the tuning controller loads a new record.
class CarVisuals : public Component {
public:
    /// Opacity of the see-through look.
    static constexpr float kSeeThroughAlpha = 0.3f;
    /// Strength and reach of the front light in the renderer's units (a car's light
    /// arrives with the vehicle package's nominal values).
    static constexpr float kHeadlightIntensity = 320.0f;
    static constexpr float kHeadlightRange = 75.0f;

    /// Colour of the brake calipers (as picked) and their finish.
    static constexpr Color kCaliperColor{0.78f, 0.06f, 0.04f, 1.0f};
    static constexpr PaintFinish kCaliperFinish = PaintFinish::Gloss;

    /// The finish templates; null: the authored ones, kept by this component.
    const PaintMaterialDatabase* paintMaterials = nullptr;
    /// Where rims, tyres and brake parts come from; null: procedural ones kept by this component.
    const WheelPartResources* wheelParts = nullptr;

    /// Builds the renderers from the car's specification; the paint, rims and
    /// tyres of `record` become the car's working look. Call once, after the car
    /// object is built; a second call does nothing.
    void Dress(const CarSpecs& specs, const CarData& record);
    /// New paint, rims and tyres from a record (finish names as stored).
    void Repaint(const CarData& record);

    CarVisuals();
    ~CarVisuals() override;

    bool dressed() const { return dressed_; }
    bool isSeeThrough() const { return seeThrough_; }
    /// The shared body paint (every painted panel uses it).
    const Material* bodyPaint() const;
    MeshRenderer* bodyRenderer() const { return body_; }
    VisualTuningController* paint() const { return paint_; }
    WheelsTuningController* wheels() const { return wheels_; }
    CaliperRotator* brakes() const { return brakes_; }

    void LateUpdate() override;

private:
    /// Opaque and see-through material of one slot.
    struct Slot {
        MeshRenderer* renderer = nullptr;
        int index = 0;
        std::shared_ptr<Material> opaque;
        std::shared_ptr<Material> ghost;
    };
    void AddSlots(MeshRenderer& renderer, std::vector<Slot>& into);
    void RefreshGhost(Slot& slot);
    void RefreshGhosts();
    void ApplySeeThrough(bool seeThrough);
    void FollowLights();
    void DressWheels(float wheelWidth, const CarData& record);
    /// Picks up the renderers of freshly built wheels (the old ones are gone).
    void CollectWheelSlots();

    bool dressed_ = false;
    bool seeThrough_ = false;
    bool lightsOn_ = false;
    GameObject* visualsHolder_ =
        nullptr;  ///< the car's "Body": its layer says whether the car is see-through
    std::vector<GameObject*> drawnParts_;  ///< objects made here, kept on the holder's layer
    MeshRenderer* body_ = nullptr;
    std::vector<Slot> slots_;       ///< body, lamps and brakes: made once
    std::vector<Slot> wheelSlots_;  ///< rims and tyres: remade with every rim change
    std::vector<GameObject*> wheelParts_;
    VisualTuningController* paint_ = nullptr;
    WheelsTuningController* wheels_ = nullptr;
    CaliperRotator* brakes_ = nullptr;
    std::unique_ptr<PaintMaterialDatabase> ownPaints_;
    std::unique_ptr<WheelPartMeshes> ownParts_;
    std::shared_ptr<Material> headLamp_;
    std::shared_ptr<Material> tailLamp_;
    Light* frontLight_ = nullptr;
};

}  // namespace sr
