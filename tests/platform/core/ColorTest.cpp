/*
 * Checks the sRGB curve at known points in both directions, then the conversion of a whole colour.
 */
#include "platform/core/Color.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

struct CurvePoint {
    const char* name;
    float display;
    float linear;
};

class SrgbCurveTest : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(SrgbCurveTest, DisplayAndLinearValuesMeet) {
    const CurvePoint& p = GetParam();
    EXPECT_NEAR(Color::SrgbToLinear(p.display), p.linear, 5e-4f);
    EXPECT_NEAR(Color::LinearToSrgb(p.linear), p.display, 5e-4f);
}

// The toe point lies on the straight stretch near black, where the curve is a plain division by
// 12.92; the half and blue points lie on its power part.
INSTANTIATE_TEST_SUITE_P(Points, SrgbCurveTest,
                         ::testing::Values(CurvePoint{"Black", 0.0f, 0.0f}, CurvePoint{"White", 1.0f, 1.0f},
                                           CurvePoint{"Toe", 0.02f, 0.02f / 12.92f},
                                           CurvePoint{"Half", 0.5f, 0.2140f},
                                           CurvePoint{"PickedBlueChannel", 0.9f, 0.7874f}),
                         [](const ::testing::TestParamInfo<CurvePoint>& info) { return info.param.name; });

// Alpha is coverage, not light: 0.5 must stay 0.5, where the curve would make it 0.2140.
TEST(ColorTest, ToLinearConvertsEveryChannelButAlpha) {
    const Color linear = Color{0.1f, 0.3f, 0.9f, 0.5f}.ToLinear();
    EXPECT_NEAR(linear.r, 0.0100f, 5e-4f);
    EXPECT_NEAR(linear.g, 0.0730f, 5e-4f);
    EXPECT_NEAR(linear.b, 0.7874f, 5e-4f);
    EXPECT_FLOAT_EQ(linear.a, 0.5f);
}

}  // namespace
}  // namespace sr
