/*
 * Assembles a car in a scene as a small tree of objects: a root with the body, wheels, headlights
 * and an optional shadow under it, and the lamp lenses under the body. Dimensions come from the
 * shape and looks from the options, while the returned CarModel keeps handles to the parts that
 * change later. Its object and light pointers are plain ones, so they must not be used once those
 * objects are gone.
 */
#include "platform/render/CarModelBuilder.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMeshes.h"

namespace sr {
namespace {

constexpr Vector3 kTailLampIdle = CarModel::kTailLampIdle;

}  // namespace

CarModel CarModelBuilder::Build(Scene& scene, const CarBodyShape& shape, const Options& options,
                                GameObject* parent) {
    CarModel car;
    car.root = &scene.CreateGameObject(options.name, parent);
    // Fresh copies for each build, so repainting one car leaves the others alone. The two rim
    // materials start from the same paint but are separate, so front and rear can differ later.
    car.bodyPaint = std::make_shared<Material>(options.bodyPaint);
    car.frontRimPaint = std::make_shared<Material>(options.rimPaint);
    car.rearRimPaint = std::make_shared<Material>(options.rimPaint);
    car.headLampLens =
        std::make_shared<Material>(Material::Lamp(Vector4(0.85f, 0.88f, 0.9f, 1.0f), Vector3(0.0f)));
    car.tailLampLens =
        std::make_shared<Material>(Material::Lamp(Vector4(0.5f, 0.02f, 0.02f, 1.0f), kTailLampIdle));

    car.body = &scene.CreateGameObject("CarBody", car.root);
    auto glass = std::make_shared<Material>(Material::Glass());
    auto trim = std::make_shared<Material>(Material::LitColor(Vector4(0.03f, 0.03f, 0.035f, 1.0f), "Trim"));
    // Materials are matched to the mesh's slots by position, so this order must follow the one
    // CarBody lays out.
    car.body->AddComponent<MeshRenderer>(ProceduralMeshes::CarBody(shape),
                                         std::vector<std::shared_ptr<Material>>{car.bodyPaint, glass, trim});
    GameObject& lamps = scene.CreateGameObject("Lamps", car.body);
    lamps.AddComponent<MeshRenderer>(
        ProceduralMeshes::CarLamps(shape),
        std::vector<std::shared_ptr<Material>>{car.headLampLens, car.tailLampLens});

    auto wheelMesh = ProceduralMeshes::Wheel(shape.wheelRadius, shape.wheelWidth, options.spokes);
    auto rubber =
        std::make_shared<Material>(Material::LitColor(Vector4(0.035f, 0.035f, 0.04f, 1.0f), "Tyre"));
    static constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = scene.CreateGameObject(kWheelNames[i], car.root);
        // With the default shape x is 0.9 - 0.03 - 0.12 = 0.75 and z is 1.3, so wheel 0 sits at
        // (-0.75, 0.33, 1.3), its tyre just touching the ground.
        wheel.transform().SetLocalPosition(shape.WheelCenter(i));
        // The rim's face is on the wheel's +X side: the left wheels turn round to show it.
        if (i % 2 == 0) wheel.transform().SetLocalRotation(math::Euler(0.0f, 180.0f, 0.0f));
        wheel.AddComponent<MeshRenderer>(
            wheelMesh,
            std::vector<std::shared_ptr<Material>>{rubber, i < 2 ? car.frontRimPaint : car.rearRimPaint});
        car.wheels[static_cast<std::size_t>(i)] = &wheel;
    }

    if (options.contactShadow) {
        GameObject& shadow = scene.CreateGameObject("ContactShadow", car.root);
        shadow.transform().SetLocalPosition(Vector3(0.0f, 0.015f, 0.0f));
        Material dark = Material::UnlitColor(Vector4(0.0f, 0.0f, 0.0f, 0.7f), "ContactShadow");
        // UnlitColor leaves the blend mode opaque, where the 0.7 alpha would have no effect.
        dark.blend = BlendMode::Transparent;
        shadow.AddComponent<MeshRenderer>(
            ProceduralMeshes::SoftDisc(shape.width * 1.25f, shape.length * 1.1f),
            std::make_shared<Material>(dark));
    }

    for (int side = 0; side < 2; ++side) {
        GameObject& holder = scene.CreateGameObject(side == 0 ? "HeadLightL" : "HeadLightR", car.root);
        const float x = (side == 0 ? -1.0f : 1.0f) * shape.width * 0.32f;
        // For the default shape the left light lands at (-0.576, 0.71, 2.2), 5 cm ahead of the
        // nose.
        holder.transform().SetLocalPosition(
            Vector3(x, shape.beltlineHeight - 0.15f, shape.length * 0.5f + 0.05f));
        holder.transform().SetLocalRotation(
            math::Euler(4.0f, 0.0f, 0.0f));  // aimed a little down at the road
        Light& light = holder.AddComponent<Light>();
        light.type = LightType::Spot;
        light.color = Vector3(1.0f, 0.95f, 0.85f);
        light.intensity = 250.0f;  // bright enough to light the road at a grazing angle
        light.range = 60.0f;
        light.spotAngle = 50.0f;
        light.innerSpotAngle = 20.0f;
        // Starts dark to match the lenses built above, the same state SetLightsOn(false) gives.
        light.SetEnabled(false);
        car.headLights[static_cast<std::size_t>(side)] = &light;
    }
    return car;
}

}  // namespace sr
