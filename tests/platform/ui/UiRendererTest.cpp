/*
 * Draws small UI scenes into an offscreen target and judges them by the pixels read back. Draw
 * clears the target, renders the scene and copies the result into `image`; Lit then counts bright
 * pixels inside a rectangle given in canvas units. Lit sees the last copy, so a change to the
 * scene needs another Draw before it can be counted. Where something should show, the expected
 * counts lie below the full area, which leaves room for soft edges.
 */
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRenderer.h"

namespace sr {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;  // a quarter of the 1920x1080 reference: 4 canvas units per pixel

class UiRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because creating the renderer and the target needs a GL context.
        SR_REQUIRE_GL();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // `canvas` and the target.
        ASSERT_TRUE(ui.Initialize(UiFontSettings{}, error)) << error;
        ASSERT_TRUE(target.Create(kWidth, kHeight, 1, error)) << error;
        engine.scenes().RegisterScene("Ui", [](Scene&) {});
        engine.scenes().LoadScene("Ui");
        engine.RunFrames(1);
        canvas = &scene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    Scene& scene() { return engine.scenes().activeScene(); }

    GameObject& Element(const char* name, const Vector2& bottomLeft, const Vector2& size,
                        GameObject* parent = nullptr) {
        GameObject& o = scene().CreateGameObject(name, parent != nullptr ? parent : canvas);
        // The pivot is the bottom-left corner, so an element covers `bottomLeft` to `bottomLeft +
        // size`, counted from its parent's corner.
        o.AddComponent<RectTransform>().Place({0, 0}, bottomLeft, size, {0, 0});
        return o;
    }

    void Draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
        glViewport(0, 0, kWidth, kHeight);
        // Opaque black, so a channel above 0.5 must come from the UI.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.Draw(scene(), nullptr, {target.framebuffer(), kWidth, kHeight}, 1.0f / 60.0f);
        target.ReadPixels(image);
    }

    /// Pixels inside a canvas-unit rectangle whose channel `c` is above 0.5.
    int Lit(const UiRect& canvasRect, int c) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Takes the pixel's centre to canvas units. Image rows count from the top and
                // canvas y from the bottom, so row 0 becomes (270 - 0.5) * 4 = 1078.
                const Vector2 p((x + 0.5f) * 4.0f, (kHeight - y - 0.5f) * 4.0f);
                if (canvasRect.Contains(p) && image.At(x, y)[c] > 0.5f) ++n;
            }
        }
        return n;
    }

    Engine engine;
    UiRenderer ui;
    RenderTarget target;
    PixelImage image;
    GameObject* canvas = nullptr;
};

TEST_F(UiRendererTest, DrawsTextLinesImagesAndFillsWhereTheyAre) {
    ASSERT_TRUE(ui.hasFont()) << "DejaVu Sans should be installed with the game's dependencies";
    GameObject& label = Element("Label", {100, 600}, {800, 400});
    Text& text = label.AddComponent<Text>("GEAR<br>4", 120.0f);
    text.color = Vector4(0, 1, 0, 1);
    // Puts the two lines at the top of the label, where the rectangles below look for them.
    text.alignment = TextAlignment::UpperLeft;
    GameObject& bar = Element("Health", {1000, 100}, {800, 100});
    Image& fill = bar.AddComponent<Image>(Vector4(1, 0, 0, 1));
    fill.type = ImageType::Filled;
    fill.fillAmount = 0.5f;
    Draw();

    // Two lines: green in the upper and the lower half of the label's text block.
    EXPECT_GT(Lit({{100, 860}, {900, 1000}}, 1), 40);
    EXPECT_GT(Lit({{100, 730}, {900, 860}}, 1), 10);
    EXPECT_EQ(Lit({{1000, 600}, {1900, 1000}}, 1), 0);
    // Half a bar: the left half is red, the right half is not.
    EXPECT_GT(Lit({{1000, 100}, {1390, 200}}, 0), 900);
    // The fill ends at x 1400. Both checks stay 10 units, two and a half pixels, away from that
    // edge.
    EXPECT_EQ(Lit({{1410, 100}, {1800, 200}}, 0), 0);
}

TEST_F(UiRendererTest, GroupsFadeAndCheckMarksFollowTheirToggle) {
    GameObject& panel = Element("Panel", {0, 0}, {960, 1080});
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    Element("Box", {100, 100}, {400, 400}, &panel).AddComponent<Image>(Vector4(0, 0, 1, 1));
    GameObject& toggleObject = Element("Toggle", {1100, 100}, {400, 400});
    Toggle& toggle = toggleObject.AddComponent<Toggle>();
    GameObject& check = Element("Check", {100, 100}, {200, 200}, &toggleObject);
    toggle.graphic = &check.AddComponent<Image>(Vector4(1, 0, 0, 1));

    Draw();
    // The box is 400 units wide and high, 100 by 100 pixels, so 9000 of 10000 must be blue.
    EXPECT_GT(Lit({{100, 100}, {500, 500}}, 2), 9000);
    // A toggle starts switched off, so its check mark must not be drawn although the image itself
    // is red and opaque.
    EXPECT_EQ(Lit({{1100, 100}, {1600, 600}}, 0), 0);

    group.alpha = 0.0f;
    toggle.SetIsOn(true);
    Draw();
    EXPECT_EQ(Lit({{100, 100}, {500, 500}}, 2), 0);
    // The mark sits at 1100 + 100 = 1200 and is 50 by 50 pixels, 2500 in all.
    EXPECT_GT(Lit({{1200, 200}, {1400, 400}}, 0), 2000);
}

TEST_F(UiRendererTest, ColoursShowAsSet) {
    // A UI colour is a display value: what is set is what the screen shows.
    const Vector4 set(0.1f, 0.3f, 0.9f, 1.0f);
    Element("Swatch", {400, 400}, {400, 400}).AddComponent<Image>(set);
    Draw();
    // Canvas point (602, 598), well inside the swatch and away from its edges.
    const Vector4 seen = image.At(150, kHeight - 150);
    // Two steps of an 8-bit channel are allowed, far less than a gamma conversion would shift
    // these values.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], set[c], 2.0f / 255.0f) << "channel " << c;
}

TEST_F(UiRendererTest, ImagesShowAnOffscreenPicture) {
    // The car picture pass: a picture drawn offscreen, shown by a UI image.
    RenderTarget picture;
    std::string error;
    ASSERT_TRUE(picture.Create(64, 32, 4, error)) << error;
    glBindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer());
    glViewport(0, 0, 64, 32);
    // glClear ignores the viewport; the scissor box is what limits each clear to its half.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 64, 16);  // bottom half green, top half blue
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 16, 64, 16);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left on, it would also clip the clear and the drawing in Draw.
    glDisable(GL_SCISSOR_TEST);
    picture.Resolve();

    Image& shown = Element("Picture", {400, 200}, {800, 400}).AddComponent<Image>();
    shown.texture = picture.colorTexture();
    Draw();
    EXPECT_GT(Lit({{420, 220}, {1180, 380}}, 1), 2500);  // the picture's lower half below
    EXPECT_GT(Lit({{420, 420}, {1180, 580}}, 2), 2500);  // and its upper half above
    // No green in the upper half: the picture must not appear upside down.
    EXPECT_EQ(Lit({{420, 420}, {1180, 580}}, 1), 0);
}

}  // namespace
}  // namespace sr
