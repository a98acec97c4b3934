#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/render/CarBodyShape.h"
#include "platform/render/CarModel.h"
#include "platform/render/Material.h"

namespace sr {

class GameObject;
class MeshRenderer;
class Scene;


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
