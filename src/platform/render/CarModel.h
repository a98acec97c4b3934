#pragma once

#include <array>
#include <memory>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"

namespace sr {

class GameObject;
class Light;

/// The objects of a procedural car model, for the code that paints it,
/// turns its wheels and switches its lamps.
struct CarModel {
    GameObject* root = nullptr;
    GameObject* body = nullptr;           ///< "CarBody": paint, glass, trim
    std::array<GameObject*, 4> wheels{};  ///< front left, front right, rear left, rear right
    std::array<Light*, 2> headLights{};   ///< left and right spot lights, off by default
    std::shared_ptr<Material> bodyPaint;  ///< shared by every painted part
    std::shared_ptr<Material> frontRimPaint;
    std::shared_ptr<Material> rearRimPaint;
    std::shared_ptr<Material> headLampLens;
    std::shared_ptr<Material> tailLampLens;

    /// Lamp lens emission (linear colour): headlights lit, tail lamps lit, tail lamps dark.
    static constexpr Vector3 kHeadLampGlow{4.0f, 3.8f, 3.2f};
    static constexpr Vector3 kTailLampGlow{2.2f, 0.08f, 0.05f};
    static constexpr Vector3 kTailLampIdle{0.25f, 0.01f, 0.01f};

    /// Switches the headlights (their spot lights and the lens glow) and the tail-lamp glow.
    void SetLightsOn(bool on);
};

}  // namespace sr
