/*
 * Sets up a private scene with a light, a camera and an empty car place, and hands these to a
 * CarListPreLoader that makes the car pictures. The constructor does all the wiring, and Run then
 * starts the work through the preloader's RenderAll. Cars reach the scene through the placeCar
 * callback, which leads back to PlaceCar. The assets and the renderer are borrowed, so both must
 * outlive the pass.
 */
#include "scenes/CarPicturePass.h"

#include "car/CarData.h"
#include "car/CarSpecs.h"
#include "garage/CarListPreLoader.h"
#include "garage/CarListRenderer.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"
#include "scenes/CarResources.h"
#include "scenes/CarVisuals.h"
#include "scenes/GameAssets.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {


GameObject* CarPicturePass::PlaceCar(Scene& studio, GameAssets& assets, const CarSpecs& specs,
                                     const CarData& record, const Transform& place) {
    // `place` marks the ground, while a car's origin is at wheel-centre height. A wheel radius of
    // 0.32 m therefore lifts the origin by 0.32 m.
    const Vector3 standing = place.position() + Vector3(0.0f, CarResources::ChassisFor(specs).wheelRadius, 0.0f);
    GameObject& car = CarResources::Build(specs, studio, standing, place.rotation());
    if (auto* controller = car.GetComponent<VDK_CarControllerV3>()) controller->SetCanControl(false);
    auto& visuals = car.AddComponent<CarVisuals>();
    // The shared assets must be set before Dress, which makes the component's own sets for
    // pointers still null.
    visuals.paintMaterials = &assets.paintMaterials;
    visuals.wheelParts = &assets.wheelParts;
    visuals.Dress(specs, record);
    return &car;
}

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

    // The place is given no pose here, and the camera points below are written around the origin,
    // so a change to one needs the other checked.
    GameObject& place = studio.CreateGameObject("CarPlace");
    // A three-quarter view from the front left, a little above the roof line.
    GameObject& eye = studio.CreateGameObject("PictureCamera");
    const Vector3 from(-3.9f, 1.5f, 4.6f);
    const Vector3 at(0.0f, 0.5f, 0.3f);  // a little toward the nose, the nearer end
    eye.transform().SetLocalPosition(from);
    eye.transform().SetLocalRotation(math::LookRotation(at - from));
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 28.0f;  // the longest car of the catalogue still fits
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
    // Both captures bind to the objects themselves, not to the constructor's local names, so the
    // callback still works after the constructor returns.
    preLoader_->placeCar = [&studio, &assets](const CarSpecs& specs, const CarData& record, Transform& at) {
        return PlaceCar(studio, assets, specs, record, at);
    };
}

CarPicturePass::~CarPicturePass() {
    // Destroys the objects while their scene still exists; preLoader_ points to one of them and
    // must not be used afterwards.
    if (studio_) studio_->DestroyAll();
}

bool CarPicturePass::Run() { return preLoader_->RenderAll(); }

}  // namespace sr
