#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"

namespace sr {

class Camera;
class Renderer;

/// Photographs the car standing in the picture scene: draws `Camera3D` into
/// an offscreen target of `ImageWidth` x `ImageHeight` and reads it back into
/// `Result`, then calls `OnRenderDone`. Needs the game's renderer and a
/// current GL context; without them it makes no picture and says so.
class CarListRenderer : public Component {
public:
    Renderer* renderer = nullptr;
    Camera* Camera3D = nullptr;
    int ImageWidth = 480;
    int ImageHeight = 270;
    int samples = 4;  ///< multisampling of the picture
    PixelImage Result;
    std::function<void()> OnRenderDone;

    /// Makes one picture; false (logged) when it cannot be made.
    bool Render();

    void OnDestroy() override { target_.Release(); }

private:
    RenderTarget target_;
};

}  // namespace sr
