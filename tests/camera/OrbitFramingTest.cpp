#include <gtest/gtest.h>

#include <string>

#include "camera/OrbitFraming.h"

namespace sr {
namespace {

struct FramingCase {
    std::string name;
    UiRect covered;  ///< viewport fractions, y up
    Vector2 shift;   ///< where the car should stand: offset from the centre
};

class OrbitFramingShift : public ::testing::TestWithParam<FramingCase> {};

// A 10 % top bar is taken in every case; the car is kept within 0.3 of the centre.
TEST_P(OrbitFramingShift, PutsTheCarInTheMiddleOfTheLargestFreePart) {
    const FramingCase& c = GetParam();
    const Vector2 shift = OrbitFraming::ShiftBeside(c.covered, 0.1f, 0.3f);
    EXPECT_NEAR(shift.x, c.shift.x, 1e-5f);
    EXPECT_NEAR(shift.y, c.shift.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, OrbitFramingShift,
    ::testing::Values(
        // The paint panel: the right 42 % of the screen; the car stands in the middle of the left 58 %.
        FramingCase{"RightSidePanel", {{0.58f, 0.05f}, {0.975f, 0.9f}}, {0.29f - 0.5f, 0.0f}},
        // The stance panel on the left third: the car in the middle of the rest.
        FramingCase{"LeftSidePanel", {{0.025f, 0.05f}, {0.33f, 0.9f}}, {(0.33f + 1.0f) / 2.0f - 0.5f, 0.0f}},
        // Track cards across the bottom: the car rises into the middle between them and the top bar.
        FramingCase{"BottomStrip", {{0.03f, 0.04f}, {0.97f, 0.35f}}, {0.0f, (0.35f + 0.9f) / 2.0f - 0.5f}},
        // A panel over nearly all of the screen leaves a sliver: the car goes no further than the limit.
        FramingCase{"WidePanelStopsAtTheLimit", {{0.05f, 0.0f}, {1.0f, 0.9f}}, {-0.3f, 0.0f}},
        // A panel in the middle with room on both sides: the larger side wins.
        FramingCase{"MiddlePanelPrefersTheWiderSide", {{0.2f, 0.0f}, {0.5f, 0.9f}}, {0.25f, 0.0f}}),
    [](const ::testing::TestParamInfo<FramingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sr
