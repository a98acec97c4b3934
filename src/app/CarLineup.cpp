#include "app/CarLineup.h"

#include <algorithm>
#include <memory>

#include "car/CarSpecs.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/CarModelBuilder.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderEnvironment.h"

namespace sr {
namespace {

constexpr float kYaw = 35.0f;  ///< degrees each car is turned from facing the camera's line

/// Paints that keep neighbours apart and show the shape's highlights.
const Vector4 kPaints[] = {{0.75f, 0.03f, 0.02f, 1.0f}, {0.05f, 0.2f, 0.75f, 1.0f},
                           {0.85f, 0.62f, 0.04f, 1.0f}, {0.8f, 0.8f, 0.82f, 1.0f},
                           {0.04f, 0.35f, 0.12f, 1.0f}, {0.06f, 0.06f, 0.07f, 1.0f}};

float WidestCar(const CarLineupOptions& options) {
    float widest = 0.0f;
    for (const CarSpecs* specs : options.cars) widest = std::max(widest, specs->BodyShape.length);
    return widest;
}

}  // namespace

std::vector<std::string> SplitCarIds(const std::string& list) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) ids.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

void BuildCarLineup(Scene& scene, const CarLineupOptions& options) {
    EnvironmentSettings look = options.night ? EnvironmentSettings::Night() : EnvironmentSettings::Day();
    look.fogDensity = 0.0f;
    scene.CreateGameObject("Environment").AddComponent<RenderEnvironment>(look);
    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetLocalRotation(math::LookRotation(look.sunDirection));
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = look.sunColor;
    light.intensity = look.sunIntensity;

    Material floor = Material::LitColor(Vector4(0.3f, 0.3f, 0.31f, 1.0f), "StudioFloor");
    floor.specular = 0.1f;
    GameObject& ground = scene.CreateGameObject("Floor");
    ground.AddComponent<MeshRenderer>(ProceduralMeshes::Plane(200.0f, 200.0f, 4), std::make_shared<Material>(floor));

    // Side by side along X, a car's length plus a little apart, all turned alike.
    const float pitch = WidestCar(options) * 0.78f + 0.6f;
    const float count = static_cast<float>(options.cars.size());
    const float yaw = options.view == LineupView::Front ? 180.0f - kYaw : -kYaw;  // the camera looks along +Z
    for (std::size_t i = 0; i < options.cars.size(); ++i) {
        const CarSpecs& specs = *options.cars[i];
        GameObject& place = scene.CreateGameObject("Place" + specs.CarId);
        place.transform().SetLocalPosition(Vector3((static_cast<float>(i) - 0.5f * (count - 1.0f)) * pitch, 0.0f, 0.0f));
        place.transform().SetLocalRotation(math::Euler(0.0f, yaw, 0.0f));
        CarModelBuilder::Options paint;
        paint.name = specs.CarId;
        paint.bodyPaint = Material::Paint(PaintFinish::Gloss, kPaints[i % std::size(kPaints)], "BodyPaint");
        CarModel model = CarModelBuilder::Build(scene, specs.BodyShape, paint, &place);
        model.SetLightsOn(options.night);
    }

    // Far enough back that the whole row fits a 16:9 picture, a little above the roofs.
    const float rowWidth = count * pitch;
    const float back = 1.5f + rowWidth * 0.95f;
    GameObject& eye = scene.CreateGameObject("LineupCamera");
    // Turned three-quarters on, the last car's far end reaches out past the row's centre line.
    const float across = 0.1f * rowWidth;
    const Vector3 from(across, 1.6f + rowWidth * 0.14f, -back);
    const Vector3 at(across, 0.45f, 0.0f);
    eye.transform().SetLocalPosition(from);
    eye.transform().SetLocalRotation(math::LookRotation(at - from));
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 32.0f;
}

}  // namespace sr
