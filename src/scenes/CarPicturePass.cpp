#include "scenes/CarPicturePass.h"

#include "car/CarData.h"
#include "car/CarSpecs.h"
#include "garage/CarListPreLoader.h"
#include "garage/CarListRenderer.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/CarModelBuilder.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"
#include "scenes/CarBodyShapeOf.h"
#include "scenes/GameAssets.h"

namespace sr {

namespace {
Vector4 ToVector(const Color& c) { return Vector4(c.r, c.g, c.b, c.a); }

Material PaintOf(const std::string& finishName, const Color& color, const char* name) {
    return Material::Paint(Material::FinishFromName(finishName).value_or(PaintFinish::Gloss), ToVector(color), name);
}

/// The car as its record dresses it, standing on the place.
GameObject* PlaceCar(Scene& studio, const CarSpecs& specs, const CarData& record, Transform& place) {
    CarModelBuilder::Options options;
    options.name = specs.CarId;
    options.bodyPaint = PaintOf(record.bodyPaintType, record.bodyColor, "BodyPaint");
    options.rimPaint = PaintOf(record.frontRimsPaintType, record.frontRimsColor, "Rims");
    const CarModel model = CarModelBuilder::Build(studio, CarBodyShapeOf(specs.BodyShape), options, &place.gameObject());
    if (model.root != nullptr && model.rearRimPaint != nullptr)
        *model.rearRimPaint = PaintOf(record.rearRimsPaintType, record.rearRimsColor, "RearRims");
    return model.root;
}
}  // namespace

CarPicturePass::CarPicturePass(Engine& engine, GameAssets& assets, Renderer& renderer)
    : studio_(std::make_unique<Scene>(engine, "CarPictures")) {
    Scene& studio = *studio_;
    EnvironmentSettings look = EnvironmentSettings::Day();
    studio.CreateGameObject("Environment").AddComponent<RenderEnvironment>(look);
    GameObject& sun = studio.CreateGameObject("KeyLight");
    sun.transform().SetLocalRotation(math::Euler(50.0f, 150.0f, 0.0f));
    Light& key = sun.AddComponent<Light>();
    key.type = LightType::Directional;
    key.intensity = 1.1f;

    GameObject& place = studio.CreateGameObject("CarPlace");
    // A three-quarter view from the front left, a little above the roof line.
    GameObject& eye = studio.CreateGameObject("PictureCamera");
    const Vector3 from(-3.9f, 1.5f, 4.6f);
    const Vector3 at(0.0f, 0.55f, 0.0f);
    eye.transform().SetLocalPosition(from);
    eye.transform().SetLocalRotation(math::LookRotation(at - from));
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 30.0f;
    camera.clearToSky = false;
    camera.backgroundColor = Vector4(0.09f, 0.1f, 0.13f, 1.0f);

    GameObject& passObject = studio.CreateGameObject("PicturePass");
    auto& pictureRenderer = passObject.AddComponent<CarListRenderer>();
    pictureRenderer.renderer = &renderer;
    pictureRenderer.Camera3D = &camera;
    pictureRenderer.ImageWidth = kPictureWidth;
    pictureRenderer.ImageHeight = kPictureHeight;
    preLoader_ = &passObject.AddComponent<CarListPreLoader>();
    preLoader_->carListRenderer = &pictureRenderer;
    preLoader_->playerCarList = &assets.playerCarList;
    preLoader_->pictures = &assets.carPictures;
    preLoader_->carPlace = &place.transform();
    preLoader_->placeCar = [&studio](const CarSpecs& specs, const CarData& record, Transform& at) {
        return PlaceCar(studio, specs, record, at);
    };
}

CarPicturePass::~CarPicturePass() {
    if (studio_) studio_->DestroyAll();
}

bool CarPicturePass::Run() { return preLoader_->RenderAll(); }

}  // namespace sr
