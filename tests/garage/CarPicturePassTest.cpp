/*
 * Renders the pictures of all cars with a real renderer and checks them by their pixels and by how
 * many were made. Assets and the list of user cars have to be ready before a CarPicturePass runs;
 * the pass leaves its pictures in the cache held by the assets, where they outlast it. A second
 * pass then shows that only a repainted car is rendered again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "garage/CarPictureCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/Renderer.h"
#include "platform/store/TempFolder.h"
#include "scenes/CarPicturePass.h"
#include "scenes/GameAssets.h"

namespace sr {
namespace {

/// Share of a picture's pixels that differ clearly from its top-left corner (the backdrop).
float ShareOffBackdrop(const PixelImage& image) {
    const Vector4 backdrop = image.At(0, 0);
    int off = 0;
    // Every second pixel in both directions is enough for a share. The divisor rounds up to match:
    // a width of 5 samples x = 0, 2 and 4, and (5 + 1) / 2 = 3.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const Vector4 p = image.At(x, y);
            off += glm::length(Vector3(p) - Vector3(backdrop)) > 0.08f ? 1 : 0;
        }
    }
    return static_cast<float>(off) / static_cast<float>(((image.width() + 1) / 2) * ((image.height() + 1) / 2));
}

TEST(CarPicturePass, EveryCarGetsItsOwnPictureOnceAndAgainOnlyWhenRepainted) {
    SR_REQUIRE_GL();
    Log::SetConsoleEnabled(false);
    test::TempFolder folder;
    Engine engine;
    GameAssetsOptions options;
    options.dataDir = folder.Path();
    std::string error;
    auto assets = GameAssets::Create(engine, options, error);
    ASSERT_NE(assets, nullptr) << error;
    assets->playerCarList.InitializeAllUserCars(assets->cars.defaultCars);
    Renderer renderer;
    ASSERT_TRUE(renderer.Initialize(error)) << error;
    {
        CarPicturePass pass(engine, *assets, renderer);
        ASSERT_TRUE(pass.Run());
    }
    const CarPictureCache& pictures = assets->carPictures;
    const int cars = static_cast<int>(assets->playerCarList.carDatabase().size());
    EXPECT_EQ(pictures.picturesMade(), cars);
    for (const CarData& record : assets->playerCarList.carDatabase()) {
        const PixelImage* picture = pictures.Find(record.carId);
        ASSERT_NE(picture, nullptr) << record.carId;
        EXPECT_EQ(picture->width(), CarPicturePass::kPictureWidth);
        const float car = ShareOffBackdrop(*picture);
        EXPECT_GT(car, 0.12f) << record.carId << ": the car fills too little of its picture";
        EXPECT_LT(car, 0.8f) << record.carId << ": the car does not fit its picture";
    }
    const char* dir = std::getenv("SR_SHOT_DIR");
    if (dir != nullptr) {
        ASSERT_TRUE(pictures.Find("S15")->WritePng(std::string(dir) + "/car-picture-S15.png", error)) << error;
    }

    // Kept: a second pass makes nothing; a repainted car is photographed again.
    const PixelImage before = *pictures.Find("S15");
    assets->playerCarList.carDatabase().Find("S15")->bodyColor = Color{0.1f, 0.8f, 0.2f, 1.0f};
    {
        CarPicturePass pass(engine, *assets, renderer);
        ASSERT_TRUE(pass.Run());
    }
    EXPECT_EQ(pictures.picturesMade(), cars + 1);
    EXPECT_NE(pictures.Find("S15")->pixels(), before.pixels());
    // `assets` was created before the renderer and so is destroyed after it. Its textures are
    // therefore released here, while the renderer is still running.
    assets->carPictures.ReleaseTextures();
    renderer.Shutdown();
    Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace sr
