#pragma once

#include <memory>

namespace sr {

class CarListPreLoader;
class Engine;
class GameAssets;
class Renderer;
class Scene;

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

private:
    std::unique_ptr<Scene> studio_;
    CarListPreLoader* preLoader_ = nullptr;
};

}  // namespace sr
