/*
 * Checks the face a gauge builds for itself: the fill of its two arcs, the text, colour and place
 * of its labels, and the swap of an old face for a new one. The dial helper sets up the objects
 * with an engine of its own. A test then adjusts the gauge's fields, calls RegenerateWithArgs with
 * the full range and the start of the red zone, and reads the labels back. The fields have to be
 * set before that call, as the face is built from them. The new face is there at once, while the
 * old one is only removed at the end of a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/Gauge.h"

namespace sr {
namespace {

const Vector4 kLabelColour{0.9f, 0.9f, 0.9f, 1.0f};

/// A 300x300 dial with a background first child, the two arc images and a label style.
struct Dial {
    Dial() {
        Scene& scene = engine.scenes().activeScene();
        GameObject& object = scene.CreateGameObject("Tachometer");
        object.AddComponent<RectTransform>().Place(Vector2(0.5f), Vector2(0.0f), Vector2(300.0f, 300.0f));
        // Made first so that it holds sibling index 0. The generated face is expected at index 1,
        // between this object and the arcs.
        scene.CreateGameObject("Face", &object);
        background = &scene.CreateGameObject("ScaleArc", &object).AddComponent<Image>();
        red = &scene.CreateGameObject("RedArc", &object).AddComponent<Image>();
        style = &scene.CreateGameObject("LabelStyle").AddComponent<Text>("0", 24.0f);
        style->color = kLabelColour;
        gauge = &object.AddComponent<Gauge>();
        gauge->backgroundZone = background;
        gauge->redlineZone = red;
        gauge->markText = style;
        // A label every 1000, divided by 1000 for display: the mark at 3000 reads "3".
        gauge->mainIntervals = 1000.0f;
        gauge->labelValueDivisor = 1000.0f;
    }
    // Collects the labels in child order, which the tests rely on when they take index i - 1 for
    // label i. The pointers belong to the current face, so collect them again after regenerating.
    std::vector<const Text*> Labels() const {
        std::vector<const Text*> labels;
        for (Transform* t : gauge->elements()->transform().children()) {
            if (auto* text = t->gameObject().GetComponent<Text>()) labels.push_back(text);
        }
        return labels;
    }

    Engine engine;
    Gauge* gauge = nullptr;
    Image* background = nullptr;
    Image* red = nullptr;
    Text* style = nullptr;
};

TEST(Gauge, ATachometerEndsAtTheRevLimitWithRedLabelsFromTheRedZone) {
    Dial dial;
    // Rev limit 8000, peak power at 7000: the red zone starts 500 below it.
    dial.gauge->RegenerateWithArgs(8000.0f, 6500.0f);
    EXPECT_FLOAT_EQ(dial.gauge->fullRange, 8000.0f);
    EXPECT_FLOAT_EQ(dial.gauge->redZoneEnd, 8000.0f);
    // The two arcs share a fill of 0.611 in proportion to their ranges: 0.8125 of it (about 0.496)
    // for the background and 0.1875 (about 0.115) for the red part.
    EXPECT_FLOAT_EQ(dial.background->fillAmount, 6500.0f / 8000.0f * 0.611f);
    EXPECT_FLOAT_EQ(dial.red->fillAmount, 1500.0f / 8000.0f * 0.611f);

    const std::vector<const Text*> labels = dial.Labels();
    // Neither end of the scale gets a label, so 0 and 8000 are left out and 1000 to 7000 remain.
    ASSERT_EQ(labels.size(), 7u);
    for (int i = 1; i <= 7; ++i) {
        const Text& label = *labels[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(label.text, std::to_string(i));
        EXPECT_EQ(label.gameObject().name(), "_Gauge LB 0" + std::to_string(i) + " " + std::to_string(i));
        // Label 6 is already red although 6000 lies below the zone's start at 6500. Label 5 is
        // not.
        EXPECT_EQ(label.color, i >= 6 ? dial.gauge->redZoneColor : kLabelColour) << "label " << i;
        EXPECT_FLOAT_EQ(label.fontSize, 24.0f);
    }
}

TEST(Gauge, LabelsGoClockwiseFromTheLowerLeftOverTheTop) {
    Dial dial;
    // 270 degrees over 8 steps makes 33.75 degrees a step, so label 4 falls on 45 + 135 = 180.
    dial.gauge->startAngle = 45.0f;
    dial.gauge->endAngle = 315.0f;
    dial.gauge->labelMargin = 20.0f;
    dial.gauge->RegenerateWithArgs(8000.0f, 7000.0f);
    const std::vector<const Text*> labels = dial.Labels();
    ASSERT_EQ(labels.size(), 7u);
    auto at = [&](int i) { return labels[static_cast<std::size_t>(i - 1)]->GetComponent<RectTransform>()->anchoredPosition; };
    // Label 4 of 8 steps sits at 180 degrees: the top, on the radius less the margin, rounded.
    EXPECT_EQ(at(4), Vector2(150.0f, 150.0f + 130.0f));
    // Angles run clockwise from straight down, so label 1 at 78.75 degrees is left of the centre
    // and a little below it, and label 7 at 281.25 mirrors it on the right.
    EXPECT_LT(at(1).x, 150.0f);
    EXPECT_LT(at(1).y, 150.0f);
    EXPECT_GT(at(7).x, 150.0f);
    EXPECT_LT(at(7).y, 150.0f);
    // The pivot faces the centre, so the text grows inwards: the top label hangs from its top edge.
    const Vector2 pivot = labels[3]->GetComponent<RectTransform>()->pivot;
    // The pivot comes from sine and cosine without rounding and needs a tolerance. The positions
    // are rounded to whole units and can be compared exactly.
    EXPECT_NEAR(pivot.x, 0.5f, 1e-5f);
    EXPECT_NEAR(pivot.y, 1.0f, 1e-5f);
    // Label 1 at 45 + 33.75 degrees: (150 - sin * 130, 150 - cos * 130), each rounded.
    const float a = (45.0f + 270.0f / 8.0f) * 3.14159265f / 180.0f;
    // In numbers: 150 - 127.5 gives 22 and 150 - 25.4 gives 125.
    EXPECT_EQ(at(1), Vector2(std::round(150.0f - std::sin(a) * 130.0f), std::round(150.0f - std::cos(a) * 130.0f)));
}

TEST(Gauge, AScaleThatIsNotAWholeNumberOfStepsEndsWithTheLargestStepBelowIt) {
    Dial dial;
    dial.gauge->RegenerateWithArgs(7500.0f, 6000.0f);
    const std::vector<const Text*> labels = dial.Labels();
    ASSERT_FALSE(labels.empty());
    // 7000 is below the full range of 7500 and keeps its label, unlike a mark that falls exactly
    // on the end.
    EXPECT_EQ(labels.back()->text, "7");
    EXPECT_EQ(labels.size(), 7u);
}

TEST(Gauge, RegeneratingReplacesTheFaceAndKeepsItSecondAmongTheChildren) {
    Dial dial;
    dial.gauge->RegenerateWithArgs(8000.0f, 6500.0f);
    GameObject* first = dial.gauge->elements();
    dial.gauge->RegenerateWithArgs(9000.0f, 8000.0f);
    EXPECT_NE(dial.gauge->elements(), first);
    // The old face is switched off at once but still exists until the frame ends, so this pointer
    // may only be used before RunFrames.
    EXPECT_FALSE(first->activeSelf()) << "the old face no longer shows";
    EXPECT_EQ(dial.gauge->elements()->transform().GetSiblingIndex(), 1);
    // Both faces can carry the same name until then, and the lookup by name must already give the
    // new one.
    EXPECT_EQ(dial.gauge->transform().Find(Gauge::kElementsName), &dial.gauge->elements()->transform());
    EXPECT_EQ(dial.Labels().size(), 8u);
    dial.engine.RunFrames(1);  // the old face is gone at the end of the frame
    int faces = 0;
    for (Transform* t : dial.gauge->transform().children()) faces += t->gameObject().name() == Gauge::kElementsName;
    EXPECT_EQ(faces, 1);
}

TEST(Gauge, LabelValuesRoundHalvesToEven) {
    struct Case {
        float value;
        float rounded;
    };
    for (const Case& c : {Case{2.5f, 2.0f}, Case{3.5f, 4.0f}, Case{-2.5f, -2.0f}, Case{1.49f, 1.0f}, Case{1.51f, 2.0f},
                          Case{0.5f, 0.0f}, Case{7.0f, 7.0f}}) {
        EXPECT_FLOAT_EQ(RoundHalfToEven(c.value), c.rounded) << c.value;
    }
    // Labels of half steps: 500-rpm steps shown in thousands read 0 (0.5), 1, 2 (1.5), 2, 2 (2.5) ...
    Dial dial;
    // The marks are 500 to 2500, as 3000 is the end of the scale. Divided by 1000 they are 0.5, 1,
    // 1.5, 2 and 2.5, which is why "2" appears three times.
    dial.gauge->mainIntervals = 500.0f;
    dial.gauge->RegenerateWithArgs(3000.0f, 2500.0f);
    std::vector<std::string> texts;
    for (const Text* t : dial.Labels()) texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "1", "2", "2", "2"}));
}

}  // namespace
}  // namespace sr
