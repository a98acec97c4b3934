/*
 * Rebuilds a dial's face for a given scale. Regenerate removes the old holder child, makes a new
 * one, sets the two arc fills and then walks the label steps, placing a number and a tick where
 * templates exist. AngleOf works from the same start, end and range as the labels, so a needle
 * turned by it agrees with the numbers. After changing a scale field, call Regenerate again:
 * AngleOf follows at once, the face does not.
 */
#include "ui/Gauge.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sr {

namespace {
constexpr float kDegToRad = 0.017453292f;
/// The dial is built for 1000-rpm steps: label i is red from this far below its value.
constexpr float kRedLabelStep = 1000.0f;
constexpr float kRedLabelSlack = 501.0f;
}  // namespace

float RoundHalfToEven(float value) {
    // Flooring keeps the rest between 0 and 1 for negative values too: -2.5 gives -3 and 0.5, and
    // as -3 is odd the result is -2.
    const float down = std::floor(value);
    const float rest = value - down;
    if (rest < 0.5f) return down;
    if (rest > 0.5f) return down + 1.0f;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

void Gauge::RegenerateWithArgs(float carFullRange, float carRedZoneStart) {
    fullRange = carFullRange;
    redZoneEnd = carFullRange;
    redZoneStart = carRedZoneStart;
    Regenerate();
}

void Gauge::ClearGeneratedObjects() {
    for (Transform* child : transform().children()) {
        // The holder is found by its name, not through elements_, so one that this object did not
        // make is removed too.
        if (child->gameObject().name() == kElementsName && !child->gameObject().isDestroyed()) {
            GameObject::Destroy(child->gameObject());
            // Destroyed at the end of the frame: until then it is hidden and no longer found.
            child->gameObject().SetActive(false);
            child->gameObject().SetName(std::string(kElementsName) + " (removed)");
        }
    }
    elements_ = nullptr;
}

float Gauge::AngleOf(float value) const {
    // Avoids dividing by zero. Values are not clamped: one above fullRange lands past endAngle.
    // With a range of 8000, 4000 gives 45 + 270 * 0.5 = 180, the top.
    if (fullRange <= 0.0f) return startAngle;
    return startAngle + (endAngle - startAngle) * value / fullRange;
}

void Gauge::Regenerate() {
    ClearGeneratedObjects();
    GameObject& holder = scene().CreateGameObject(kElementsName, &gameObject());
    holder.transform().SetSiblingIndex(1);
    holder.transform().SetLocalScale(Vector3(1.0f));
    RectTransform& holderRect = holder.AddComponent<RectTransform>();
    holderRect.Stretch();
    holderRect.pivot = Vector2(0.0f);
    elements_ = &holder;

    // Without a usable scale the divisions below are skipped, leaving an empty holder and the
    // former arc fills.
    if (fullRange <= 0.0f || mainIntervals <= 0.0f) return;
    // The two fills share one arc: a range of 8000 with red from 6500 gives 0.8125 and 0.1875 of
    // 0.611, about 0.496 and 0.115.
    if (backgroundZone != nullptr) backgroundZone->fillAmount = redZoneStart / fullRange * kArcFillShare;
    if (redlineZone != nullptr)
        redlineZone->fillAmount = (fullRange - redZoneStart) / fullRange * kArcFillShare;

    const auto* rect = GetComponent<RectTransform>();
    const Vector2 size = rect != nullptr ? rect->sizeDelta : Vector2(100.0f);
    const float steps = fullRange / mainIntervals;
    const int labelCount = static_cast<int>(steps) + 1;
    // Starts at 1, so zero gets no label. A range of 7500 in steps of 1000 gives labels 1 to 7;
    // 8000 also ends at 7, because the check below drops the eighth.
    for (int i = 1; i < labelCount; ++i) {
        // No label at the end of the scale itself: the last one is the largest step below it.
        if (static_cast<float>(i) * mainIntervals >= fullRange) break;
        const float angle =
            (startAngle + (endAngle - startAngle) / steps * static_cast<float>(i)) * kDegToRad;
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        // With red from 6500, label 6 is the first red one: 6500 is below 6 * 1000 + 501 but not
        // below 5501.
        const bool red = drawRedZone && redZoneStart < static_cast<float>(i) * kRedLabelStep + kRedLabelSlack;
        if (markText != nullptr) {
            // Sine and cosine are subtracted because angles run from the bottom over the left: 90
            // degrees moves the label left, 180 moves it up.
            const Vector2 position(RoundHalfToEven(originX * size.x - s * (radiusX * size.x - labelMargin)),
                                   RoundHalfToEven(originY * size.y - c * (radiusY * size.y - labelMargin)));
            const int value =
                static_cast<int>(RoundHalfToEven(mainIntervals * static_cast<float>(i) / labelValueDivisor));
            GameObject& label =
                scene().CreateGameObject(fmt::format("_Gauge LB {:02d} {}", i, value), &holder);
            RectTransform& labelRect = label.AddComponent<RectTransform>();
            // The pivot faces the rim, so the text grows inward: (0, 0.5), the left edge, at 90
            // degrees and (0.5, 1), the top edge, at 180.
            const Vector2 pivot((1.0f - s) * 0.5f, (1.0f - c) * 0.5f);
            labelRect.Place(Vector2(0.0f), position,
                            Vector2(markText->fontSize * 1.6f, markText->fontSize * 1.2f), pivot);
            Text& text = label.AddComponent<Text>(std::to_string(value), markText->fontSize);
            text.bold = markText->bold;
            text.alignment = markText->alignment;
            text.color = red ? redZoneColor : markText->color;
        }
        const Image* mark = red && redZoneMark != nullptr ? redZoneMark : mainMark;
        // A negative margin counts as 0. Half the tick's length comes off the radius too, so a
        // length of 8 puts the position 4 units inside the rim.
        if (mark != nullptr) {
            // A tick on the rim at the label, turned to point at the centre.
            const float reach =
                radiusX * size.x - (mainMarksMargin < 0.0f ? 0.0f : mainMarksMargin) - 0.5f * mainMarksLen;
            const Vector2 position(originX * size.x - s * reach, originY * size.y - c * reach);
            GameObject& tick = scene().CreateGameObject(fmt::format("_Gauge MK {:02d}", i), &holder);
            tick.AddComponent<RectTransform>().Place(Vector2(0.0f), position, Vector2(3.0f, mainMarksLen));
            tick.transform().SetLocalRotation(
                glm::angleAxis((180.0f * kDegToRad) - angle, Vector3(0.0f, 0.0f, 1.0f)));
            Image& image = tick.AddComponent<Image>(mark->color);
            image.raycastTarget = false;
        }
    }
}

}  // namespace sr
