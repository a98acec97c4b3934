#pragma once

#include <memory>

namespace sr {

class CarListPreLoader;
class Engine;
class GameAssets;
class GameObject;
class Renderer;
class Scene;
class Transform;
struct CarData;
struct CarSpecs;

/// The picture studio where every car of the garage is photographed for the
/// car list: a private scene (no game loop runs it) with a backdrop, a key
/// light, a three-quarter camera and the picture pass. Pictures go to the
/// assets' `carPictures`, where they stay for the run.
class CarPicturePass {
public:
    static constexpr int kPictureWidth = 480;
    static constexpr int kPictureHeight = 270;

    CarPicturePass(Engine& engine, GameAssets& assets, Renderer& renderer);
    ~CarPicturePass();
    CarPicturePass(const CarPicturePass&) = delete;
    CarPicturePass& operator=(const CarPicturePass&) = delete;

    /// Photographs the cars whose pictures are missing or out of date (needs a
    /// current GL context); false when nothing could be drawn.
    bool Run();

    /// The car as the turntable shows it: the same car object, dressed by the same visuals (body,
    /// paint, the record's rims and tyres, brake discs and calipers), standing on its wheels on `place`.
    static GameObject* PlaceCar(Scene& studio, GameAssets& assets, const CarSpecs& specs, const CarData& record,
                                const Transform& place);

private:
    std::unique_ptr<Scene> studio_;
    CarListPreLoader* preLoader_ = nullptr;
};

}  // namespace sr
