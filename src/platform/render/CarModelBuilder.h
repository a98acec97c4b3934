#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/render/CarBodyShape.h"
#include "platform/render/Material.h"

namespace sr {

class GameObject;
class Light;
class MeshRenderer;
class Scene;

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

    /// Switches the headlights (their spot lights and the lens glow) and the tail-lamp glow.
    void SetLightsOn(bool on);
};

/// Builds a car model from its body dimensions: body, lamps, four wheels with
/// rims, a soft contact shadow, and two headlight spot lights.
class CarModelBuilder {
public:
    struct Options {
        std::string name = "Car";
        Material bodyPaint = Material::Paint(PaintFinish::Gloss, Vector4(0.8f, 0.05f, 0.04f, 1.0f));
        Material rimPaint = Material::Paint(PaintFinish::Chrome, Vector4(0.8f, 0.8f, 0.82f, 1.0f));
        int spokes = 5;
        bool contactShadow = true;
    };

    static CarModel Build(Scene& scene, const CarBodyShape& shape, const Options& options,
                          GameObject* parent = nullptr);
};

}  // namespace sr
