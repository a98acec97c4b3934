/*
 * Checks the arithmetic behind the UI without drawing anything: line breaks, canvas scale,
 * rectangle placement, image triangles and colour picking. The layout tests need an engine and a
 * scene, because a placement is worked out through the parents up to the canvas; the other tests
 * make a single component on the stack and call it directly. Image shapes are judged by the area
 * and the vertex positions of the triangles they produce, so a different way of cutting a shape
 * into triangles can still pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace sr {
namespace {

// A text with n breaks has n + 1 lines, empty ones included, so an empty text still has one line.
// Other tags, such as the one in "x<b>r", stay in the text as they are.
TEST(TextTest, BreaksLinesAtBrAndNewlines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"4000$<br>REPAINT", {"4000$", "REPAINT"}},
        {"ONE", {"ONE"}},
        {"", {""}},
        {"A<br><br>B", {"A", "", "B"}},
        {"A\nB<br>C", {"A", "B", "C"}},
        {"<br>", {"", ""}},
        {"x<b>r", {"x<b>r"}},
    };
    for (const Case& c : cases) {
        Text text(c.text);
        EXPECT_EQ(text.Lines(), c.lines) << c.text;
        EXPECT_EQ(text.LineCount(), static_cast<int>(c.lines.size())) << c.text;
    }
}

TEST(CanvasTest, ScalesTheReferenceResolutionToTheScreen) {
    Canvas canvas;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({1920, 1080}), 1.0f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({960, 540}), 0.5f);
    // A wider screen: halfway (in log terms) between matching width and height.
    EXPECT_NEAR(canvas.ScaleFactor({3840, 1080}), std::sqrt(2.0f), 1e-5f);
    // At 1 the height alone decides: 1080 / 1080 is 1, so the canvas becomes as wide as the
    // screen, 3840 units.
    canvas.matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({3840, 1080}), 1.0f);
    EXPECT_FLOAT_EQ(canvas.CanvasSize({3840, 1080}).x, 3840.0f);
}

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        engine.scenes().RegisterScene("Ui", [](Scene&) {});
        engine.scenes().LoadScene("Ui");
        engine.RunFrames(1);
        canvas = &engine.scenes().activeScene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The RectTransform keeps its defaults here; a test places the element itself before asking
    // for the layout.
    GameObject& Element(GameObject& parent, const char* name = "Element") {
        GameObject& o = engine.scenes().activeScene().CreateGameObject(name, &parent);
        o.AddComponent<RectTransform>();
        return o;
    }
    Engine engine;
    GameObject* canvas = nullptr;
    const Vector2 size{1920.0f, 1080.0f};
};

TEST_F(LayoutTest, AnchorsPivotsAndStretching) {
    GameObject& panel = Element(*canvas);
    RectTransform& p = *panel.GetComponent<RectTransform>();
    // The anchor is the canvas corner (1920, 1080). The offset puts the pivot, here the panel's
    // own top-right corner, at (1900, 1070), and the size reaches back from there to (1500, 870).
    p.Place({1.0f, 1.0f}, {-20.0f, -10.0f}, {400.0f, 200.0f}, {1.0f, 1.0f});  // top-right corner, 20/10 in
    UiRect r = UiLayout::Place(panel, size).rect;
    EXPECT_EQ(r.max, Vector2(1900.0f, 1070.0f));
    EXPECT_EQ(r.min, Vector2(1500.0f, 870.0f));

    GameObject& child = Element(panel);
    RectTransform& c = *child.GetComponent<RectTransform>();
    // The anchors span the left half of the panel, x 1500 to 1700 and y 870 to 1070.
    c.Stretch({0.0f, 0.0f}, {0.5f, 1.0f});
    // With stretched anchors this is added to the anchored size: -20 takes 10 off each side, which
    // gives x 1510 to 1690 and y 880 to 1060.
    c.sizeDelta = {-20.0f, -20.0f};
    r = UiLayout::Place(child, size).rect;
    EXPECT_EQ(r.min, Vector2(1510.0f, 880.0f));
    EXPECT_EQ(r.max, Vector2(1690.0f, 1060.0f));
}

TEST_F(LayoutTest, ScaleAndRotationTurnAboutThePivot) {
    GameObject& wheel = Element(*canvas);
    wheel.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f});
    wheel.transform().SetLocalScale(Vector3(2.0f, 2.0f, 1.0f));
    UiPlacement p = UiLayout::Place(wheel, size);
    // Half the width is 100 before scaling and 200 after it, so 190 from the centre is inside and
    // 210 is outside.
    EXPECT_TRUE(p.Contains({960.0f + 190.0f, 540.0f}));  // inside only because it is scaled
    EXPECT_FALSE(p.Contains({960.0f + 210.0f, 540.0f}));
    EXPECT_NEAR(p.scale(), 2.0f, 1e-5f);

    // Back to scale 1, so the next checks show the rotation alone.
    wheel.transform().SetLocalScale(Vector3(1.0f));
    wheel.transform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    p = UiLayout::Place(wheel, size);
    // After the quarter turn the half extents are 50 across and 100 up, so 90 is inside upwards
    // and outside sideways.
    EXPECT_TRUE(p.Contains({960.0f, 540.0f + 90.0f}));  // the long side now stands upright
    EXPECT_FALSE(p.Contains({960.0f + 90.0f, 540.0f}));
}

TEST(ImageFillTest, FilledAreaFollowsTheAmount) {
    const UiRect rect{{0.0f, 0.0f}, {200.0f, 100.0f}};
    // Reused for each build: BuildTriangles replaces what the vector held, or the areas below
    // would add up.
    std::vector<Vector2> triangles;
    struct Case {
        ImageShape shape;
        FillMethod method;
        int origin;
        float amount;
    };
    const Case cases[] = {
        {ImageShape::Rectangle, FillMethod::Horizontal, 0, 0.25f},
        {ImageShape::Rectangle, FillMethod::Vertical, 1, 0.6f},
        {ImageShape::Ellipse, FillMethod::Horizontal, 1, 0.5f},
        {ImageShape::Rectangle, FillMethod::Radial360, 2, 0.5f},
        {ImageShape::Ellipse, FillMethod::Radial360, 0, 0.3f},
        {ImageShape::Ring, FillMethod::Radial360, 0, 0.611f},
        {ImageShape::RoundedRectangle, FillMethod::Vertical, 0, 0.5f},
    };
    for (const Case& c : cases) {
        Image image;
        image.shape = c.shape;
        // Built once unfilled to get the whole area. Dividing by it leaves the filled share, which
        // can be compared with the amount whatever the shape.
        image.BuildTriangles(rect, triangles);
        const float full = Image::Area(triangles);
        image.type = ImageType::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        image.BuildTriangles(rect, triangles);
        // Shapes symmetric about their centre lines fill in proportion (a radial sweep of an
        // ellipse or ring sweeps equal areas only for half turns and whole ones; their error is small).
        EXPECT_NEAR(Image::Area(triangles) / full, c.amount,
                    c.method == FillMethod::Radial360 ? 0.08f : 0.01f)
            << static_cast<int>(c.shape) << " " << static_cast<int>(c.method);
    }
    // The vector still holds the last case's triangles, so this also shows that an empty fill
    // clears it.
    Image none;
    none.type = ImageType::Filled;
    none.fillAmount = 0.0f;
    none.BuildTriangles(rect, triangles);
    EXPECT_TRUE(triangles.empty());
}

TEST(ImageFillTest, LinearFillStartsAtItsOrigin) {
    const UiRect rect{{0.0f, 0.0f}, {200.0f, 100.0f}};
    std::vector<Vector2> triangles;
    Image bar;
    bar.type = ImageType::Filled;
    bar.fillAmount = 0.25f;
    bar.fillOrigin = 1;  // from the right: a bar draining towards the right edge
    bar.BuildTriangles(rect, triangles);
    // A quarter of 200 is 50, so a fill from the right lies between x 150 and 200. The small
    // allowance is for float rounding.
    for (const Vector2& v : triangles) EXPECT_GE(v.x, 150.0f - 1e-3f);
    bar.fillOrigin = 0;
    bar.BuildTriangles(rect, triangles);
    for (const Vector2& v : triangles) EXPECT_LE(v.x, 50.0f + 1e-3f);
}

TEST(ImageShapeTest, ARoundedOutlineCoversOnlyTheBandInsideTheEdge) {
    const UiRect rect{{0.0f, 0.0f}, {200.0f, 100.0f}};
    std::vector<Vector2> triangles;
    Image outline;
    outline.shape = ImageShape::RoundedOutline;
    outline.ringThickness = 10.0f;
    outline.cornerRadius = 0.0f;  // square corners: the frame's area is exact
    outline.BuildTriangles(rect, triangles);
    // The outer rectangle less the inner one, 10 smaller on each side: 20000 - 14400 = 5600.
    EXPECT_NEAR(Image::Area(triangles), 200.0f * 100.0f - 180.0f * 80.0f, 1.0f);
    for (const Vector2& v : triangles) {
        const bool onBand = v.x <= 10.001f || v.x >= 189.999f || v.y <= 10.001f || v.y >= 89.999f;
        EXPECT_TRUE(onBand) << v.x << ", " << v.y;
    }
    // Rounded corners take away from the band as they do from a filled rounded rectangle.
    outline.cornerRadius = 20.0f;
    outline.BuildTriangles(rect, triangles);
    // Kept as a number because `triangles` is refilled by the solid shape below.
    const float rounded = Image::Area(triangles);
    Image filled;
    filled.shape = ImageShape::RoundedRectangle;
    filled.cornerRadius = 20.0f;
    filled.BuildTriangles(rect, triangles);
    EXPECT_LT(rounded, 200.0f * 100.0f - 180.0f * 80.0f);
    EXPECT_LT(rounded, Image::Area(triangles) * 0.5f);
}

TEST(ColorPickerTest, HsvRoundTripsAndKeepsHueThroughGrey) {
    const Vector3 colours[] = {{1, 0, 0}, {0, 1, 0}, {0.2f, 0.4f, 0.9f}, {0.5f, 0.5f, 0.5f}, {1, 1, 0}};
    for (const Vector3& c : colours) {
        // Grey is among the colours: it has no hue of its own, but with zero saturation it still
        // comes back unchanged.
        const Vector3 back = ColorPicker::HsvToRgb(ColorPicker::RgbToHsv(c));
        EXPECT_NEAR(glm::length(back - c), 0.0f, 1e-5f);
    }
    EXPECT_NEAR(ColorPicker::RgbToHsv({0, 0, 1}).x, 240.0f, 1e-4f);

    ColorPicker picker;
    int changes = 0;
    picker.onColorChanged.AddListener([&](const Vector4&) { ++changes; });
    picker.SetHsv({120.0f, 1.0f, 1.0f});
    picker.SetColor({0.0f, 0.0f, 0.0f, 1.0f});  // black says nothing about hue
    // The 120 set before is kept, so a user who drags through black or grey does not lose the
    // chosen hue.
    EXPECT_FLOAT_EQ(picker.hsv().x, 120.0f);
    picker.SetColorWithoutNotify({1.0f, 0.0f, 0.0f, 1.0f});
    // SetHsv and SetColor each announced once, the call without notify not at all.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picker.color(), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST(ColorPickerTest, KeysMoveThePickWhileItIsAdjusted) {
    ColorPicker picker;
    // Chosen close to the limits: one step right fills the saturation, and one hue step of 10
    // takes 350 to the wrap at 360.
    picker.SetHsv({350.0f, 0.95f, 0.5f});
    std::vector<Vector4> announced;
    picker.onColorChanged.AddListener([&](const Vector4& c) { announced.push_back(c); });
    picker.SetFocused(true);
    // The return value tells the caller whether the key was used up; false leaves it free to move
    // the focus.
    EXPECT_FALSE(picker.OnMoveKey({0.0f, 1.0f})) << "not adjusting: the focus moves on";

    ASSERT_TRUE(picker.OnSubmitKey());
    ASSERT_TRUE(picker.adjusting());
    EXPECT_TRUE(picker.OnMoveKey({0.0f, 1.0f}));
    EXPECT_NEAR(picker.hsv().z, 0.55f, 1e-5f);  // up: brighter
    picker.OnMoveKey({1.0f, 0.0f});             // right: saturation up to the square's edge
    EXPECT_FLOAT_EQ(picker.hsv().y, 1.0f);
    EXPECT_FALSE(picker.adjustingHue());
    picker.OnMoveKey({1.0f, 0.0f});  // past the edge: on to the hue bar
    ASSERT_TRUE(picker.adjustingHue());
    picker.OnMoveKey({0.0f, 1.0f});  // round the wheel past 360
    // 350 + 10 is stored as 0 rather than 360, so the hue stays below a full turn.
    EXPECT_NEAR(picker.hsv().x, 0.0f, 1e-3f);
    picker.OnMoveKey({0.0f, 1.0f});
    EXPECT_NEAR(picker.hsv().x, 10.0f, 1e-3f);
    EXPECT_EQ(picker.hsv().y, 1.0f) << "the hue bar leaves saturation and value alone";
    picker.OnMoveKey({-1.0f, 0.0f});  // back to the square
    EXPECT_FALSE(picker.adjustingHue());
    // One for the value, one for the saturation and two for the hue. Crossing between the square
    // and the hue bar changes no colour and announces nothing.
    EXPECT_EQ(announced.size(), 4u);
    EXPECT_EQ(announced.back(), picker.color());

    EXPECT_TRUE(picker.OnCancelKey());
    EXPECT_FALSE(picker.adjusting());
    EXPECT_FALSE(picker.OnCancelKey()) << "a second cancel is the menu's";
    picker.OnSubmitKey();
    picker.SetFocused(false);  // the focus left: adjusting ends and does not come back with it
    picker.SetFocused(true);
    EXPECT_FALSE(picker.adjusting());
}

}  // namespace
}  // namespace sr
