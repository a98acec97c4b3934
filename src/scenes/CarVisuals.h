#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace sr {

class Light;
class MeshRenderer;
struct CarData;
struct CarSpecs;
struct Material;

/// Dresses a race car object (player's, bot's or a car on show) for the eye:
/// a procedural body shaped by the car's body dimensions on the car's "Body"
/// holder, lamps, rims and tyres on the wheel-model holders (so they follow
/// the physics wheels' poses), a contact shadow, and the paint finishes and
/// colours of the car's record. It also:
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

    /// Builds the renderers from the car's specification and record. Call once,
    /// after the car object is built; a second call does nothing.
    void Dress(const CarSpecs& specs, const CarData& record);
    /// New paint for body and rims from a record (finish names as stored).
    void Repaint(const CarData& record);

    bool dressed() const { return dressed_; }
    bool isSeeThrough() const { return seeThrough_; }
    /// The shared body paint (every painted panel uses it).
    const Material* bodyPaint() const { return paint_.empty() ? nullptr : paint_[0].get(); }
    MeshRenderer* bodyRenderer() const { return body_; }

    void LateUpdate() override;

private:
    /// Opaque and see-through material of one slot.
    struct Slot {
        MeshRenderer* renderer = nullptr;
        int index = 0;
        std::shared_ptr<Material> opaque;
        std::shared_ptr<Material> ghost;
    };
    void AddSlots(MeshRenderer& renderer);
    void RefreshGhost(Slot& slot);
    void ApplySeeThrough(bool seeThrough);
    void FollowLights();

    bool dressed_ = false;
    bool seeThrough_ = false;
    bool lightsOn_ = false;
    GameObject* visualsHolder_ =
        nullptr;  ///< the car's "Body": its layer says whether the car is see-through
    std::vector<GameObject*> drawnParts_;  ///< objects made here, kept on the holder's layer
    MeshRenderer* body_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<std::shared_ptr<Material>> paint_;  ///< body paint, front rims, rear rims
    std::shared_ptr<Material> headLamp_;
    std::shared_ptr<Material> tailLamp_;
    Light* frontLight_ = nullptr;
};

}  // namespace sr
