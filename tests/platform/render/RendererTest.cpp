/*
 * Draws small scenes into an offscreen picture, reads the pixels back and judges colour, light,
 * shadow, blur and draw counts from them. The fixture prepares the GL context, renderer, target
 * and an empty scene; a test then adds a camera and objects and calls Draw(), which replaces the
 * stored picture and the renderer's statistics. Places in the world are turned into viewport
 * points by the camera, and MeanAround() averages the pixels there. Materials take linear colours
 * while the picture holds display values, so tests convert wherever the two meet. Most comparisons
 * leave a margin, as shading and rounding shift exact values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/CarModelBuilder.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

namespace sr {
namespace {

// Used for the target, for the viewport and for turning viewport points into pixels, so the three
// must stay in step.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

/// A car on a road plane, seen from behind and above; renders into a picture.
class RenderFixture : public ::testing::Test {
protected:
    // The order matters: the macro makes the shared context current before the renderer and the
    // target create anything in it. A skip or a failed ASSERT here also keeps the test body from
    // running.
    void SetUp() override {
        SR_REQUIRE_GL();
        std::string error;
        ASSERT_TRUE(renderer.Initialize(error)) << error;
        ASSERT_TRUE(target.Create(kWidth, kHeight, 1, error)) << error;
        engine.scenes().RegisterScene("Test", [](Scene&) {});
        engine.scenes().LoadScene("Test");
        engine.RunFrames(1);
    }

    Scene& scene() { return engine.scenes().activeScene(); }

    // The view direction is the difference of the two points, so they must not coincide. The
    // returned reference lets a test change masks, background, shift or blur between pictures.
    Camera& AddCamera(const Vector3& position, const Vector3& lookAt) {
        GameObject& object = scene().CreateGameObject("Camera");
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalRotation(math::LookRotation(lookAt - position));
        return object.AddComponent<Camera>();
    }

    // The car is built first and then moved by its root. The returned model gives tests access to
    // its root, body and lights.
    CarModel AddCar(const Material& paint, const Vector3& position) {
        CarModelBuilder::Options options;
        options.bodyPaint = paint;
        CarModel car = CarModelBuilder::Build(scene(), CarBodyShape{}, options);
        car.root->transform().SetLocalPosition(position);
        return car;
    }

    // A grey plane 200 on a side, left at the origin, so its surface is at height 0.
    void AddGround() {
        GameObject& ground = scene().CreateGameObject("Ground");
        ground.AddComponent<MeshRenderer>(
            ProceduralMeshes::Plane(200.0f, 200.0f),
            std::make_shared<Material>(Material::LitColor(Vector4(0.3f, 0.3f, 0.3f, 1))));
    }

    // Runs one engine frame, renders, then reads back, so changes made to the scene just before
    // the call are in the picture. The result refers to the member `image`, which the next call
    // overwrites; a test comparing two pictures must copy the pixels of the first.
    const PixelImage& Draw() {
        engine.RunFrames(1);
        renderer.RenderScenes(engine.scenes(), {target.framebuffer(), kWidth, kHeight});
        target.ReadPixels(image);
        return image;
    }

    /// How much redder than green and blue a spot is.
    static float Redness(const Vector4& c) { return c.x - std::max(c.y, c.z); }

    /// Pixels brighter than `threshold` (0..1 of the red, green or blue value).
    int BrightPixels(float threshold) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const Vector4 c = image.At(x, y);
                // Any one channel above the threshold is enough, so a pure red pixel counts as
                // much as a white one.
                if (std::max({c.x, c.y, c.z}) > threshold) ++n;
            }
        }
        return n;
    }

    /// Mean colour of a small square of the picture around a viewport point (0..1, y up).
    Vector4 MeanAround(const Vector3& viewport, int half = 3) const {
        // Viewport y grows upwards and picture rows grow downwards, hence the flip: (0.5, 0.5)
        // gives column 160 and row 90. With `half` at 3 the square is 7 by 7, or 49 pixels.
        // Nothing clamps it, so the point must lie at least `half` pixels inside the border.
        const int cx = static_cast<int>(viewport.x * kWidth);
        const int cy = static_cast<int>((1.0f - viewport.y) * kHeight);
        Vector4 sum(0.0f);
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                sum += image.At(x, y);
                ++n;
            }
        }
        return sum / static_cast<float>(n);
    }

    // Members are destroyed in reverse order, so the target and the renderer go before the engine.
    // The GL context is a static shared by the tests and outlives each fixture.
    Engine engine;
    Renderer renderer;
    RenderTarget target;
    PixelImage image;
};

struct PaintCase {
    const char* name;
    Vector4 paint;
    int dominant;  ///< 0 red, 1 green, 2 blue
};

class PaintColourTest : public RenderFixture, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(PaintColourTest, BodyShowsItsPaintWhereItStands) {
    // The car stands low in the picture, so a picture read upside down would show sky there.
    Camera& camera = AddCamera(Vector3(0.0f, 3.0f, -7.0f), Vector3(0.0f, 2.0f, 0.0f));
    AddCar(Material::Paint(PaintFinish::Gloss, GetParam().paint), Vector3(0.0f));
    Draw();
    // Despite its name, this point is the middle of the car's tail: the body is 4.3 long, so its
    // rear end is at z = -2.15, facing the camera at z = -7.
    const Vector3 door = camera.WorldToViewportPoint(Vector3(0.0f, 0.6f, -2.15f), float(kWidth) / kHeight);
    // Keeps the sampled spot clearly below the middle; otherwise a picture read upside down could
    // still show the car there.
    ASSERT_LT(door.y, 0.45f);
    const Vector4 body = MeanAround(door);
    const int d = GetParam().dominant;
    for (int other = 0; other < 3; ++other) {
        if (other != d) {
            // The paint's channel must be more than double each other one, plus a little: with 0.1
            // in another channel it has to exceed 0.25. The fixed part keeps a nearly black spot
            // from passing.
            EXPECT_GT(body[d], body[other] * 2.0f + 0.05f) << "channel " << other;
        }
    }
    // The sky above the car is the day's blue-white, not paint.
    const Vector4 sky = MeanAround(Vector3(0.5f, 0.95f, 0.0f));
    // Sampled close to the top edge, above the car.
    EXPECT_GT(sky.z, 0.6f);
    EXPECT_GE(sky.z, sky.x);
}

INSTANTIATE_TEST_SUITE_P(Paints, PaintColourTest,
                         ::testing::Values(PaintCase{"Red", {0.8f, 0.02f, 0.02f, 1}, 0},
                                           PaintCase{"Green", {0.03f, 0.6f, 0.03f, 1}, 1},
                                           PaintCase{"Blue", {0.03f, 0.05f, 0.8f, 1}, 2}),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });

/// A colour as picked (display values) and how it must come back off the screen.
struct PickedColourCase {
    const char* name;
    // Display values, as the comparison with the picture needs them; Linear() converts them for
    // the material.
    Color picked;
};

class PickedColourTest : public RenderFixture, public ::testing::WithParamInterface<PickedColourCase> {
protected:
    /// Light of exactly one from every side and nothing else: a surface shows its own colour.
    void FlatLight() {
        // Sky and ground light are equal, so the direction a surface faces makes no difference.
        // Sun and fog are off because either would add to or replace part of the surface's colour.
        EnvironmentSettings flat;
        flat.ambientSky = flat.ambientGround = Vector3(1.0f);
        flat.sunIntensity = 0.0f;
        flat.fogDensity = 0.0f;
        scene().CreateGameObject("Environment").AddComponent<RenderEnvironment>(flat);
    }

    // Materials multiply light, which only works on linear values. Passing the picked values
    // straight in would bring them back too bright.
    static Vector4 Linear(const Color& c) {
        const Color l = c.ToLinear();
        return Vector4(l.r, l.g, l.b, 1.0f);
    }

    void ExpectReadsBackAsPicked(const Vector4& seen) const {
        const Color& c = GetParam().picked;
        // Three steps of an 8-bit channel, room for rounding on the way to linear and back.
        constexpr float kTolerance = 3.0f / 255.0f;
        EXPECT_NEAR(seen.x, c.r, kTolerance);
        EXPECT_NEAR(seen.y, c.g, kTolerance);
        EXPECT_NEAR(seen.z, c.b, kTolerance);
    }
};

TEST_P(PickedColourTest, FlatLitSurfaceShowsThePickedColour) {
    FlatLight();
    AddCamera(Vector3(0.0f, 3.0f, -3.0f), Vector3(0.0f));
    GameObject& ground = scene().CreateGameObject("Ground");
    Material matte = Material::LitColor(Linear(GetParam().picked));
    // A reflection would add light on top of the picked colour and spoil the comparison.
    matte.specular = 0.0f;
    ground.AddComponent<MeshRenderer>(ProceduralMeshes::Plane(50.0f, 50.0f), std::make_shared<Material>(matte));
    Draw();
    ExpectReadsBackAsPicked(MeanAround(Vector3(0.5f, 0.5f, 0.0f)));
}

// No flat light is set up here: an unlit material must show its colour whatever the scene's
// lighting is.
TEST_P(PickedColourTest, SelfLitSurfaceShowsThePickedColour) {
    AddCamera(Vector3(0.0f, 3.0f, -3.0f), Vector3(0.0f));
    GameObject& sign = scene().CreateGameObject("Sign");
    sign.AddComponent<MeshRenderer>(ProceduralMeshes::Plane(50.0f, 50.0f),
                                    std::make_shared<Material>(Material::UnlitColor(Linear(GetParam().picked))));
    Draw();
    ExpectReadsBackAsPicked(MeanAround(Vector3(0.5f, 0.5f, 0.0f)));
}

INSTANTIATE_TEST_SUITE_P(Colours, PickedColourTest,
                         ::testing::Values(PickedColourCase{"SaturatedBlue", {0.1f, 0.3f, 0.9f, 1.0f}},
                                           PickedColourCase{"StockRed", {0.8f, 0.05f, 0.05f, 1.0f}},
                                           PickedColourCase{"MidGrey", {0.5f, 0.5f, 0.5f, 1.0f}},
                                           PickedColourCase{"DarkGreen", {0.05f, 0.25f, 0.1f, 1.0f}}),
                         [](const ::testing::TestParamInfo<PickedColourCase>& info) { return info.param.name; });

struct DetailCase {
    const char* name;
    SurfaceDetail detail;
};

/// A flat grey surface with one kind of procedural detail, lit alike from everywhere.
class SurfaceDetailTest : public RenderFixture, public ::testing::WithParamInterface<DetailCase> {
protected:
    /// Mean and spread of the brightness over the picture's middle, 0..1.
    std::pair<float, float> DrawGround(SurfaceDetail detail) {
        // The same even light as in the picked-colour tests, so any variation in brightness comes
        // from the surface detail and not from shading.
        EnvironmentSettings flat;
        flat.ambientSky = flat.ambientGround = Vector3(1.0f);
        flat.sunIntensity = 0.0f;
        flat.fogDensity = 0.0f;
        scene().CreateGameObject("Environment").AddComponent<RenderEnvironment>(flat);
        AddCamera(Vector3(0.3f, 4.0f, -4.0f), Vector3(0.3f, 0.0f, 2.0f));
        Material grey = Material::LitColor(Vector4(0.2f, 0.2f, 0.2f, 1.0f));
        grey.specular = 0.0f;
        grey.detail = detail;
        grey.detailScale = detail == SurfaceDetail::Asphalt ? 3.6f : 1.0f;
        scene().CreateGameObject("Ground").AddComponent<MeshRenderer>(ProceduralMeshes::Plane(60.0f, 60.0f),
                                                                      std::make_shared<Material>(grey));
        Draw();
        double sum = 0.0, squares = 0.0;
        int n = 0;
        // Takes the lower half of the picture and the middle half of its width, rows 90 to 179 and
        // columns 80 to 239, which is 14400 pixels of ground.
        for (int y = kHeight / 2; y < kHeight; ++y) {
            for (int x = kWidth / 4; x < 3 * kWidth / 4; ++x) {
                const Vector4 c = image.At(x, y);
                const double v = (c.x + c.y + c.z) / 3.0;
                sum += v;
                squares += v * v;
                ++n;
            }
        }
        const double mean = sum / n;
        // The spread is the standard deviation, the root of the mean square less the squared mean.
        // Half the pixels at 0.4 and half at 0.6 give 0.26 - 0.25 = 0.01 and a spread of 0.1. For
        // a flat picture rounding can push the difference just below zero, and the clamp keeps the
        // root from becoming NaN.
        return {static_cast<float>(mean), static_cast<float>(std::sqrt(std::max(squares / n - mean * mean, 0.0)))};
    }
};

TEST_P(SurfaceDetailTest, BreaksUpAFlatFillWithoutChangingItsTone) {
    const auto [mean, spread] = DrawGround(GetParam().detail);
    // Linear 0.2 lit by one shows as about 0.48 on the display.
    EXPECT_NEAR(mean, 0.48f, 0.1f);
    // A spread of 0.01 is about two and a half steps of an 8-bit channel, more than rounding alone
    // would cause.
    EXPECT_GT(spread, 0.01f) << "the surface is still a flat fill";
}

INSTANTIATE_TEST_SUITE_P(Details, SurfaceDetailTest,
                         ::testing::Values(DetailCase{"Asphalt", SurfaceDetail::Asphalt},
                                           DetailCase{"Grass", SurfaceDetail::Grass},
                                           DetailCase{"Sand", SurfaceDetail::Sand},
                                           DetailCase{"Concrete", SurfaceDetail::Concrete}),
                         [](const ::testing::TestParamInfo<DetailCase>& info) { return info.param.name; });

// The counterpart to the detail tests: the same scene without a detail must be even, which shows
// that their spread comes from the detail.
TEST_F(RenderFixture, APlainFillStaysFlat) {
    EnvironmentSettings flat;
    flat.ambientSky = flat.ambientGround = Vector3(1.0f);
    flat.sunIntensity = 0.0f;
    flat.fogDensity = 0.0f;
    scene().CreateGameObject("Environment").AddComponent<RenderEnvironment>(flat);
    AddCamera(Vector3(0.3f, 4.0f, -4.0f), Vector3(0.3f, 0.0f, 2.0f));
    Material grey = Material::LitColor(Vector4(0.2f, 0.2f, 0.2f, 1.0f));
    grey.specular = 0.0f;
    scene().CreateGameObject("Ground").AddComponent<MeshRenderer>(ProceduralMeshes::Plane(60.0f, 60.0f),
                                                                  std::make_shared<Material>(grey));
    Draw();
    // Two spots far apart on the ground, at pixels (106, 135) and (213, 175). The tolerance lets
    // them differ by one 8-bit step.
    const Vector4 a = image.At(kWidth / 3, kHeight * 3 / 4);
    const Vector4 b = image.At(kWidth * 2 / 3, kHeight - 5);
    EXPECT_NEAR(a.x, b.x, 1.5f / 255.0f);
}

TEST_F(RenderFixture, GlossPaintStaysSaturatedInTheDaySun) {
    // Sunlight brighter than one must not bleach a deep blue towards a pastel.
    Camera& camera = AddCamera(Vector3(0.0f, 3.0f, -7.0f), Vector3(0.0f, 2.0f, 0.0f));
    const Color blue = Color{0.1f, 0.3f, 0.9f, 1.0f}.ToLinear();
    AddCar(Material::Paint(PaintFinish::Gloss, Vector4(blue.r, blue.g, blue.b, 1.0f)), Vector3(0.0f));
    Draw();
    const Vector4 door =
        MeanAround(camera.WorldToViewportPoint(Vector3(0.0f, 0.6f, -2.15f), float(kWidth) / kHeight));
    // Saturation (max - min) / max, as a colour picker shows it: the picked blue's is 0.89.
    const float high = std::max({door.x, door.y, door.z});
    const float low = std::min({door.x, door.y, door.z});
    // Blue must be the strongest channel; the saturation alone would not tell which colour is
    // saturated.
    EXPECT_EQ(high, door.z);
    // The picked colour has (0.9 - 0.1) / 0.9 = 0.89; falling to 0.75 or below would mean it has
    // been washed out.
    EXPECT_GT((high - low) / high, 0.75f) << door.x << ", " << door.y << ", " << door.z;
}

/// A deep blue ball of each finish, the sun behind the camera, so its highlight stands in the
/// middle of the picture: the paint keeps its colour and shines as its finish does.
struct FinishLookCase {
    // Also the suffix of the test's name, so it has to be unique among the cases.
    const char* name;
    PaintFinish finish;
    /// Range of the highlight's whiteness (its lowest channel): the clear coat of a gloss shows the
    /// sun white, the flakes of a metallic tint it, matte has none and chrome, a tinted mirror,
    /// reflects in its own colour.
    float whitestFrom;
    float whitestTo;
};

class FinishLookTest : public RenderFixture, public ::testing::WithParamInterface<FinishLookCase> {};

TEST_P(FinishLookTest, PaintKeepsItsColourAndShinesAsItsFinish) {
    // The setting holds the direction in which the light travels, so its negative points to the
    // sun. With the camera on that line, the point of the ball nearest to it reflects the sun
    // straight back.
    const Vector3 toSun = -glm::normalize(EnvironmentSettings{}.sunDirection);
    AddCamera(toSun * 1.6f, Vector3(0.0f));
    const Color blue = Color{0.1f, 0.3f, 0.9f, 1.0f}.ToLinear();
    GameObject& ball = scene().CreateGameObject("Ball");
    // The ball has radius 1 and the camera is 1.6 from its centre, so the camera stays outside,
    // 0.6 from the surface.
    ball.AddComponent<MeshRenderer>(ProceduralMeshes::Sphere(1.0f, 48),
                                    std::make_shared<Material>(Material::Paint(
                                        GetParam().finish, Vector4(blue.r, blue.g, blue.b, 1.0f))));
    Draw();
    // Away from the highlight the paint is the picked blue, still saturated.
    const Vector4 side = MeanAround(Vector3(0.22f, 0.5f, 0.0f));
    const float high = std::max({side.x, side.y, side.z});
    const float low = std::min({side.x, side.y, side.z});
    EXPECT_EQ(high, side.z) << side.x << ", " << side.y << ", " << side.z;
    // A looser limit than the car's 0.75, as this spot is on a curved surface seen at a slant.
    EXPECT_GT((high - low) / high, 0.6f) << side.x << ", " << side.y << ", " << side.z;
    // The highlight round the middle of the picture.
    float whitest = 0.0f;
    float brightest = 0.0f;
    // A square of 90 by 90 pixels round the middle: rows 45 to 134 and columns 115 to 204.
    for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
        for (int x = kWidth / 2 - kHeight / 4; x < kWidth / 2 + kHeight / 4; ++x) {
            const Vector4 c = image.At(x, y);
            // The lowest channel measures whiteness: white (1, 1, 1) scores 1, while the picked
            // blue (0.1, 0.3, 0.9) scores only 0.1 however bright it looks. The largest value over
            // the square is kept.
            whitest = std::max(whitest, std::min({c.x, c.y, c.z}));
            brightest = std::max(brightest, std::max({c.x, c.y, c.z}));
        }
    }
    EXPECT_GT(brightest, 0.9f) << "lit by the sun, the blue is as bright as it gets";
    EXPECT_GE(whitest, GetParam().whitestFrom);
    EXPECT_LE(whitest, GetParam().whitestTo);
}

// The ranges of gloss, metallic and the two low ones do not overlap, so a gloss drawn like a
// metallic, or a metallic drawn like a matte, falls outside its own.
INSTANTIATE_TEST_SUITE_P(Finishes, FinishLookTest,
                         ::testing::Values(FinishLookCase{"Gloss", PaintFinish::Gloss, 0.8f, 1.0f},
                                           FinishLookCase{"Metallic", PaintFinish::Metallic, 0.45f, 0.75f},
                                           FinishLookCase{"Matte", PaintFinish::Matte, 0.0f, 0.35f},
                                           FinishLookCase{"Chrome", PaintFinish::Chrome, 0.0f, 0.35f}),
                         [](const ::testing::TestParamInfo<FinishLookCase>& info) { return info.param.name; });

TEST_F(RenderFixture, NightFrameIsDarkerThanDayFrame) {
    Camera& camera = AddCamera(Vector3(-3.0f, 2.0f, -8.0f), Vector3(0.0f, 0.8f, 4.0f));
    AddGround();
    CarModel car =
        AddCar(Material::Paint(PaintFinish::Metallic, Vector4(0.7f, 0.7f, 0.7f, 1)), Vector3(0.0f));
    GameObject& environment = scene().CreateGameObject("Environment");
    RenderEnvironment& env = environment.AddComponent<RenderEnvironment>(EnvironmentSettings::Day());
    // The mean is taken as a number at once, so the next Draw() can overwrite the picture.
    const float day = Draw().MeanLuminance();

    // Replaces the settings of the component already in the scene. Adding a second environment
    // would leave two in competition.
    env.settings = EnvironmentSettings::Night();
    car.SetLightsOn(true);
    const float night = Draw().MeanLuminance();
    EXPECT_LT(night, day * 0.5f) << "day " << day << ", night " << night;

    // The headlights light the road ahead of the car at night.
    const Vector3 roadAhead = camera.WorldToViewportPoint(Vector3(0.8f, 0.0f, 7.0f), float(kWidth) / kHeight);
    // As light (linear values), not as the display's encoded values.
    const float lit = Color::SrgbToLinear(MeanAround(roadAhead).y);
    // The night stays and only the car's lights go out, so the difference at this spot is due to
    // them. The lit value is already stored.
    car.SetLightsOn(false);
    Draw();
    const float unlit = Color::SrgbToLinear(MeanAround(roadAhead).y);
    // The factor is one of light, which display values would hide: encoded 0.5 against 0.4 looks
    // like a ratio of 1.25, but in linear terms it is about 0.214 against 0.133, or 1.6.
    EXPECT_GT(lit, unlit * 1.5f) << "with lights " << lit << ", without " << unlit;
}

TEST_F(RenderFixture, HiddenLayersAndInvisibleRenderersAreNotDrawn) {
    Camera& camera = AddCamera(Vector3(0.0f, 3.0f, -7.0f), Vector3(0.0f, 2.0f, 0.0f));
    CarModel car = AddCar(Material::Paint(PaintFinish::Matte, Vector4(0.9f, 0.02f, 0.02f, 1)), Vector3(0.0f));
    const Vector3 door = camera.WorldToViewportPoint(Vector3(0.0f, 0.6f, -2.15f), float(kWidth) / kHeight);
    Draw();
    // Copied before the next picture, which replaces the statistics.
    const int drawnWithCar = renderer.stats().objectsDrawn;
    EXPECT_GT(Redness(MeanAround(door)), 0.3f);

    // Every part below the root moves to the layer too; parts left on their old layer would still
    // be drawn.
    car.root->SetLayerRecursively(14);
    // Clears only this layer's bit, so the camera keeps seeing all the others.
    camera.cullingMask &= ~Camera::LayerBit(14);
    Draw();
    EXPECT_LT(Redness(MeanAround(door)), 0.1f);
    EXPECT_LT(renderer.stats().objectsDrawn, drawnWithCar);

    // All 32 layers are visible again, so the second half tests the renderer's own flag and not
    // the mask. The car is still on layer 14.
    camera.cullingMask = 0xFFFFFFFFu;
    // Only the body is switched off and other parts of the car may still be drawn, so the check is
    // on the colour at this spot and not on the object count.
    car.body->GetComponent<MeshRenderer>()->visible = false;
    Draw();
    EXPECT_LT(Redness(MeanAround(door)), 0.1f);
}

TEST_F(RenderFixture, SunCastsShadowsWhenTheyAreOn) {
    Camera& camera = AddCamera(Vector3(0.0f, 12.0f, -6.0f), Vector3(0.0f, 0.0f, 4.0f));
    AddGround();
    GameObject& sun = scene().CreateGameObject("Sun");
    sun.transform().SetLocalRotation(
        math::LookRotation(Vector3(0.0f, -1.0f, 1.0f)));  // from behind, 45 degrees up
    // A directional light has no position that matters; the rotation set above gives its
    // direction.
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    GameObject& wall = scene().CreateGameObject("Wall");
    wall.transform().SetLocalPosition(Vector3(0.0f, 2.0f, 0.0f));
    wall.AddComponent<MeshRenderer>(
        ProceduralMeshes::Box(Vector3(4.0f, 4.0f, 0.5f)),
        std::make_shared<Material>(Material::LitColor(Vector4(0.5f, 0.5f, 0.5f, 1))));
    // The wall's shadow falls on the ground beyond it (+Z); a spot off to the side stays in the sun.
    const float aspect = float(kWidth) / kHeight;
    // The wall is 4 high and its far face is at z = 0.25. At 45 degrees the shadow is as long as
    // the wall is high, so it ends at about z = 4.25 and covers z = 3.5. The wall reaches only 2
    // to each side, so x = 6 stays clear.
    const Vector3 shaded = camera.WorldToViewportPoint(Vector3(0.0f, 0.0f, 3.5f), aspect);
    const Vector3 sunny = camera.WorldToViewportPoint(Vector3(6.0f, 0.0f, 3.5f), aspect);
    Draw();
    EXPECT_GT(renderer.stats().shadowDrawCalls, 0);
    // Compared as light (linear values), not as the display's encoded values.
    EXPECT_LT(Color::SrgbToLinear(MeanAround(shaded).y), Color::SrgbToLinear(MeanAround(sunny).y) * 0.8f);
    // Size 0 turns shadows off. The same two spots are then compared again, so the earlier
    // difference must have come from the shadow.
    renderer.SetShadowMapSize(0);
    Draw();
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 0);
    EXPECT_NEAR(MeanAround(shaded).y, MeanAround(sunny).y, 0.06f);  // only the view angle differs
}

TEST_F(RenderFixture, SeeThroughLayerShowsWhatIsBehind) {
    Camera& camera = AddCamera(Vector3(0.0f, 3.0f, -7.0f), Vector3(0.0f, 2.0f, 0.0f));
    camera.clearToSky = false;
    // Blue, because the paint has hardly any: blue found on the car can only have come from behind
    // it.
    camera.backgroundColor = Vector4(0.0f, 0.0f, 1.0f, 1.0f);  // blue behind everything
    CarModel car = AddCar(Material::Paint(PaintFinish::Matte, Vector4(0.9f, 0.02f, 0.02f, 1)), Vector3(0.0f));
    const Vector3 door = camera.WorldToViewportPoint(Vector3(0.0f, 0.6f, -2.15f), float(kWidth) / kHeight);
    Draw();
    const Vector4 solid = MeanAround(door);
    car.root->SetLayerRecursively(14);
    // The culling mask is left alone, as the layer must still be drawn, only see-through.
    camera.seeThroughMask = Camera::LayerBit(14);
    Draw();
    const Vector4 ghost = MeanAround(door);
    // Both sides are tested: more blue shows that the background comes through, and the remaining
    // red shows that the car has not simply vanished.
    EXPECT_GT(ghost.z, solid.z + 0.25f) << "the background shows through";
    EXPECT_GT(ghost.x, 0.15f) << "and the car is still there";
}

TEST_F(RenderFixture, ObjectsBehindTheCameraAreCulled) {
    AddCamera(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 1.0f, 10.0f));
    AddCar(Material::Paint(PaintFinish::Gloss, Vector4(1, 0, 0, 1)), Vector3(0.0f, 0.0f, 10.0f));
    // The camera looks along +Z from the origin, so this car is 10 behind it and the other 10 in
    // front. It supplies the culled objects, the first car the drawn ones.
    AddCar(Material::Paint(PaintFinish::Gloss, Vector4(0, 0, 1, 1)), Vector3(0.0f, 0.0f, -10.0f));
    Draw();
    const RenderStats& stats = renderer.stats();
    EXPECT_GT(stats.objectsCulled, 0);
    EXPECT_GT(stats.objectsDrawn, 0);
    EXPECT_GT(stats.triangles, 1000);
    EXPECT_GT(stats.drawCalls, 1);
}

// Items alike but for where they stand (one mesh, one material: a car's four brake discs, a row
// of lamps) take one instanced call, in the sun's shadow pass too, and look as drawn one by one.
TEST_F(RenderFixture, ItemsAlikeButForTheirPlaceTakeOneCallAndLookTheSame) {
    AddCamera(Vector3(-4.0f, 4.0f, -9.0f), Vector3(0.0f, 0.5f, 0.0f));
    AddGround();
    const std::shared_ptr<Mesh> box = ProceduralMeshes::Box(Vector3(0.8f, 1.0f, 0.6f));
    const auto shared = std::make_shared<Material>(Material::Paint(PaintFinish::Gloss, Vector4(0.8f, 0.3f, 0.1f, 1)));
    // Kept so that the materials can be swapped for the second picture; the objects themselves
    // stay as they are.
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 4; ++i) {
        GameObject& object = scene().CreateGameObject("Box");
        // Turned and stretched differently, so their normals need their own matrices.
        object.transform().SetLocalPosition(Vector3(-3.0f + 2.0f * static_cast<float>(i), 0.5f, 0.0f));
        object.transform().SetLocalRotation(math::Euler(0.0f, 25.0f * static_cast<float>(i), 10.0f * static_cast<float>(i)));
        object.transform().SetLocalScale(Vector3(1.0f, 1.0f + 0.3f * static_cast<float>(i), 1.0f));
        boxes.push_back(&object.AddComponent<MeshRenderer>(box, shared));
    }
    // The copy is needed, as the second Draw() writes into the same image. The statistics are
    // copied on the next line for the same reason.
    const std::vector<std::uint8_t> together = Draw().pixels();
    const RenderStats batched = renderer.stats();
    ASSERT_GT(batched.shadowDrawCalls, 0);

    // Each renderer gets its own copy of equal values. The items then look alike but no longer
    // share a material object, which is what the batching depends on.
    for (MeshRenderer* r : boxes) r->materials.assign(1, std::make_shared<Material>(*shared));  // alike, not shared
    const std::vector<std::uint8_t> apart = Draw().pixels();
    const RenderStats single = renderer.stats();
    // Four boxes in one call instead of four save 3. The total includes the shadow pass, so it
    // drops by 3 + 3 = 6, while the shadow count alone drops by 3.
    EXPECT_EQ(batched.drawCalls, single.drawCalls - 6) << "three calls saved in each pass";
    EXPECT_EQ(batched.shadowDrawCalls, single.shadowDrawCalls - 3);
    // An instanced call counts the triangles of all its instances, so batching must not change
    // this number.
    EXPECT_EQ(batched.triangles, single.triangles);
    ASSERT_EQ(together.size(), apart.size());
    // Instancing may round slightly differently, so a byte counts as different only from 3 steps
    // on, and fewer than one in a thousand may differ.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < together.size(); ++i)
        if (std::abs(int(together[i]) - int(apart[i])) > 2) ++differing;
    EXPECT_LT(differing, together.size() / 1000) << "the same picture";
}

// The lens shift moves the picture without turning the camera: what it looks at stands off centre.
TEST_F(RenderFixture, LensShiftMovesThePictureSideways) {
    Camera& camera = AddCamera(Vector3(0.0f, 0.0f, -6.0f), Vector3(0.0f));
    camera.clearToSky = false;
    GameObject& object = scene().CreateGameObject("Box");
    object.AddComponent<MeshRenderer>(ProceduralMeshes::Box(Vector3(0.5f)),
                                      std::make_shared<Material>(Material::UnlitColor(Vector4(1, 0, 0, 1))));
    // Draws, then returns the mean column of the red pixels as a share of the width. Half a pixel
    // is added to use pixel centres: columns 159 and 160 average to 160, which is exactly 0.5.
    // Without any red it returns -1, which no check here accepts.
    auto redCentre = [this] {
        Draw();
        float sum = 0.0f;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Redness(image.At(x, y)) > 0.5f) {
                    sum += static_cast<float>(x) + 0.5f;
                    ++count;
                }
        return count > 0 ? sum / static_cast<float>(count) / static_cast<float>(image.width()) : -1.0f;
    };
    EXPECT_NEAR(redCentre(), 0.5f, 0.01f);
    // The shift is in parts of the picture's width: -0.25 takes the box from 0.5 to 0.25.
    camera.lensShift = Vector2(-0.25f, 0.0f);
    EXPECT_NEAR(redCentre(), 0.25f, 0.01f);
    // The camera's own projection must include the shift as well, or points computed from the
    // world would miss what is drawn.
    EXPECT_NEAR(camera.WorldToViewportPoint(Vector3(0.0f), float(kWidth) / kHeight).x, 0.25f, 1e-4f);
}

TEST_F(RenderFixture, SameSceneRendersTheSamePictureTwice) {
    AddCamera(Vector3(-3.0f, 2.0f, -8.0f), Vector3(0.0f, 0.8f, 4.0f));
    AddGround();
    AddCar(Material::Paint(PaintFinish::Metallic, Vector4(0.1f, 0.3f, 0.7f, 1)), Vector3(0.0f));
    // A copy, since the next line draws into the same image. An engine frame runs between the two
    // pictures, so nothing in this scene may change with time or depend on leftovers of the
    // previous frame.
    const std::vector<std::uint8_t> first = Draw().pixels();
    EXPECT_EQ(Draw().pixels(), first);
}

TEST_F(RenderFixture, SparksBrightenThePicture) {
    Camera& camera = AddCamera(Vector3(0.0f, 1.0f, -4.0f), Vector3(0.0f, 1.0f, 0.0f));
    camera.clearToSky = false;  // black background: only the sparks give light
    GameObject& emitter = scene().CreateGameObject("Sparks");
    emitter.transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    emitter.transform().SetLocalRotation(math::Euler(-90.0f, 0.0f, 0.0f));  // spraying upwards
    ParticleSystem& sparks = emitter.AddComponent<ParticleSystem>();
    // A picture before Play() proves that the scene is black without sparks, so any bright pixel
    // later is theirs.
    Draw();
    EXPECT_EQ(BrightPixels(0.2f), 0);
    sparks.Play();
    // A short step spreads the sparks out from the emitter while they are all still alive.
    sparks.Simulate(0.05f);
    Draw();
    EXPECT_EQ(renderer.stats().particles, sparks.burstCount);
    // More bright pixels than sparks: on average a spark has to light more than one pixel.
    EXPECT_GT(BrightPixels(0.2f), sparks.burstCount);
}

/// A red box on black, drawn sharp and with the camera's blur, into a plain or a multisampled picture.
class BlurTest : public RenderFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BlurTest, TheCamerasBlurSoftensEdgesAndKeepsThePictureInPlace) {
    std::string error;
    // SetUp() made the target with one sample. It is released and created again at the same size
    // with this case's sample count.
    target.Release();
    ASSERT_TRUE(target.Create(kWidth, kHeight, GetParam(), error)) << error;
    Camera& camera = AddCamera(Vector3(0.0f, 0.0f, -6.0f), Vector3(0.0f));
    camera.clearToSky = false;
    GameObject& object = scene().CreateGameObject("Box");
    object.AddComponent<MeshRenderer>(ProceduralMeshes::Box(Vector3(1.5f)),
                                      std::make_shared<Material>(Material::UnlitColor(Vector4(1, 0, 0, 1))));
    struct Look {
        float edge = 0.0f;     ///< the steepest step in red from one pixel to the next along the middle row
        float red = 0.0f;      ///< the picture's red, summed
        float centreX = 0.0f;  ///< where that red lies across the picture, 0..1
    };
    // Sets the blur, draws and measures. The camera keeps the value afterwards, which the checks
    // further down rely on.
    const auto look = [this](float blur, Camera& cam) {
        cam.blur = blur;
        Draw();
        Look l;
        float weighted = 0.0f;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const float r = image.At(x, y).x;
                l.red += r;
                weighted += r * (static_cast<float>(x) + 0.5f);
                // The first column has no left neighbour and is skipped. A sharp edge changes
                // fully within one pixel, while a blurred one spreads the same change over many
                // small steps.
                if (y == image.height() / 2 && x > 0) l.edge = std::max(l.edge, std::abs(r - image.At(x - 1, y).x));
            }
        // The mean column weighted by red, so faint blurred borders count in proportion. It needs
        // some red in the picture, which the box provides.
        l.centreX = weighted / l.red / static_cast<float>(image.width());
        return l;
    };
    const Look sharp = look(0.0f, camera);
    const Look half = look(0.5f, camera);
    const Look full = look(1.0f, camera);
    EXPECT_GT(sharp.edge, 0.6f) << "the box's side, smoothed by multisampling at most";
    // Half blur must lie between the extremes: if the sharp step is 0.8, the half-blurred one has
    // to fall between 0.28 and 0.6, and full blur below 0.2.
    EXPECT_GT(half.edge, 0.35f * sharp.edge) << "half the sharp picture is left";
    EXPECT_LT(half.edge, 0.75f * sharp.edge);
    EXPECT_LT(full.edge, 0.25f * sharp.edge);
    for (const Look& l : {half, full}) {
        EXPECT_NEAR(l.red, sharp.red, 0.1f * sharp.red) << "a blur spreads the picture, it does not dim it";
        // Blur that sampled to one side would shift this centre, even with the total red
        // unchanged.
        EXPECT_NEAR(l.centreX, sharp.centreX, 0.01f);
    }
    // The last look left the blur at 1, so both of these pictures are fully blurred. They must
    // match byte for byte.
    const std::vector<std::uint8_t> blurred = Draw().pixels();
    EXPECT_EQ(Draw().pixels(), blurred) << "the same picture every frame";
    EXPECT_FLOAT_EQ(look(0.0f, camera).edge, sharp.edge) << "nothing left over once it is off";
}

// The values are sample counts: 1 draws into a plain target, 4 into a multisampled one.
INSTANTIATE_TEST_SUITE_P(Targets, BlurTest, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Plain") : std::string("Multisampled");
                         });

}  // namespace
}  // namespace sr
