/*
 * Copies the race logic's values into the overlay's widgets in LateUpdate, in four independent
 * steps for the countdown, the bars, the opponent marker and the event lines. Each step returns
 * early when its source or main widget is missing, so an overlay may be wired in part. Texts and
 * active flags are written only when they differ. The countdown pop and the message slide each run
 * on a timer that a change in the source resets to 0; both timers start at 1 second, past their
 * animations' lengths, so neither plays before the first change.
 */
#include "platform/ui/UiLayout.h"
#include "race/BattleOverlayDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "freedrive/GameplayEventsDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/CountdownController.h"
#include "race/HealthBarController.h"
#include "race/OpponentDistanceFeeder.h"
#include "race/WaypointIndicatorHolder.h"

namespace sr {

namespace {
constexpr float kMarkerEdge = 0.04f;  ///< the marker stays this share of the screen inside its edges
/// Characters a changing label keeps room for: event messages ("NEAR MISS X2.0 COMBO +150") and the figures.
constexpr std::size_t kLabelCapacity = 64;

/// Copies `text` into a label only when it differs (steady frames allocate nothing).
void Show(Text* label, const std::string& text) {
    if (label != nullptr && label->text != text) label->text = text;
}

float EaseOutCubic(float t) {
    const float u = 1.0f - math::Clamp01(t);
    return 1.0f - u * u * u;
}
}  // namespace

void BattleOverlayDisplay::Start() {
    for (Text* label : {countdownText, clockText, markerText, pointsText, distanceText, healthText,
                        olderMessageText, newestMessageText}) {
        if (label != nullptr) label->text.reserve(kLabelCapacity);
    }
}

void BattleOverlayDisplay::LateUpdate() {
    // Real time: the overlay keeps animating while a pause slows the game.
    const float dt = engine().time().unscaledDeltaTime();
    ShowCountdown(dt);
    ShowBar();
    ShowMarker();
    ShowEvents(dt);
}

void BattleOverlayDisplay::ShowCountdown(float dt) {
    if (countdown == nullptr || countdownText == nullptr) return;
    GameObject& label = countdownText->gameObject();
    const bool shown = countdown->countdownTextEnabled && !countdown->countdownText.empty();
    if (label.activeSelf() != shown) label.SetActive(shown);
    if (countdownText->text != countdown->countdownText) {
        countdownText->text = countdown->countdownText;
        popTime_ = 0.0f;  // each new number pops
    }
    popTime_ += dt;
    // The label shrinks from 1.7 to 1 times its size over kPopSeconds while its alpha rises from
    // 0.35 to 1.
    const float scale = 1.0f + 0.7f * (1.0f - EaseOutCubic(popTime_ / kPopSeconds));
    label.transform().SetLocalScale(Vector3(scale, scale, 1.0f));
    countdownText->color.w = 0.35f + 0.65f * EaseOutCubic(popTime_ / kPopSeconds);
}

void BattleOverlayDisplay::ShowBar() {
    if (healthBar == nullptr || barRoot == nullptr) return;
    const bool shown = healthBar->isDisplayActive;
    if (barRoot->activeSelf() != shown) barRoot->SetActive(shown);
    if (!shown) return;
    if (playerFill != nullptr) playerFill->fillAmount = math::Clamp01(healthBar->PlayerHP);
    if (opponentFill != nullptr) opponentFill->fillAmount = math::Clamp01(healthBar->OpponentHP);
    if (clockText != nullptr) {
        const int seconds = std::max(healthBar->TimeLeftText, 0);
        if (clockText->text != std::to_string(seconds)) clockText->text = std::to_string(seconds);
    }
}

void BattleOverlayDisplay::ShowMarker() {
    if (marker == nullptr || markerRect == nullptr) return;
    GameObject& object = markerRect->gameObject();
    const Camera* camera = Renderer::FindMainCamera(scene(), nullptr);
    const bool shown = marker->playerCar != nullptr && camera != nullptr;
    if (shown) {
        const Vector2 screen = input != nullptr ? input->screenSize() : screenSize;
        const float aspect = screen.y > 0.0f ? screen.x / screen.y : 16.0f / 9.0f;
        const Vector3 target = marker->transform().position();
        const Vector3 at = camera->WorldToViewportPoint(target, aspect);
        Vector2 place(at.x, at.y);
        // A target with a viewport z below 0.5 is handled like one behind the camera. Its side
        // comes from camera space: a local x of 5 with a local z of 10 either way gives 0.5 + 0.5
        // · 0.5 = 0.75, and the minimum divisor of 5 keeps the ratio finite at z 0.
        if (at.z < 0.5f) {
            // Behind the camera: on the bottom edge, on the rival's side.
            const Vector3 local = camera->transform().InverseTransformPoint(target);
            place = Vector2(
                0.5f + 0.5f * std::clamp(local.x / std::max(std::fabs(local.z), 5.0f), -1.0f, 1.0f), 0.0f);
        }
        place = Vector2(std::clamp(place.x, kMarkerEdge, 1.0f - kMarkerEdge),
                        std::clamp(place.y, kMarkerEdge, 1.0f - kMarkerEdge));
        const Canvas* canvas = object.GetComponentInParent<Canvas>();
        const Vector2 canvasSize = canvas != nullptr ? canvas->CanvasSize(screen) : screen;
        // Anchoring to the parent's lower-left corner lets anchoredPosition take canvas units
        // counted from that corner.
        markerRect->anchorMin = markerRect->anchorMax = Vector2(0.0f);
        markerRect->anchoredPosition = PlaceMarker(place * canvasSize, canvasSize);
    }
    // Activated after the placement, so the marker doesn't appear at its former position first.
    if (object.activeSelf() != shown) object.SetActive(shown);
    if (shown && markerText != nullptr && markerDistance != nullptr) {
        const std::string text =
            std::to_string(markerDistance->shownDistance) + (markerDistance->displayMetric ? " m" : " ft");
        Show(markerText, text);
    }
}

// Tests the active elements in list order, each against the position the earlier ones left, so the
// order can affect the result. The marker spans half its width to each side of `at` and its full
// height upwards.
Vector2 BattleOverlayDisplay::PlaceMarker(Vector2 at, const Vector2& canvasSize) const {
    const Vector2 size = markerRect->sizeDelta;
    for (const GameObject* element : markerKeepOut) {
        if (element == nullptr || !element->activeInHierarchy()) continue;
        const UiPlacement placed = UiLayout::Place(*element, canvasSize);
        const Vector2 low = placed.ToCanvas(placed.rect.min), high = placed.ToCanvas(placed.rect.max);
        // Sorting the corners keeps min below max even when the element's transform flips an axis.
        const UiRect area{glm::min(low, high), glm::max(low, high)};
        // The strict comparisons let edges touch, so a marker moved flush against an element no
        // longer overlaps it.
        const bool overlaps = at.x + 0.5f * size.x > area.min.x && at.x - 0.5f * size.x < area.max.x &&
                              at.y + size.y > area.min.y && at.y < area.max.y;
        if (!overlaps) continue;
        // On a 720-high canvas, an element spanning 600 to 700 puts a 40-high marker at 560; one
        // spanning 20 to 100 puts it at 100.
        at.y = area.center().y > 0.5f * canvasSize.y ? area.min.y - size.y : area.max.y;
    }
    return at;
}

void BattleOverlayDisplay::ShowEvents(float dt) {
    if (events == nullptr) return;
    Show(pointsText, events->pointsText);
    Show(distanceText, events->distanceDrivenText);
    Show(healthText, events->healthLeftText);
    Show(olderMessageText, events->eventMessageCurrentText);
    Show(newestMessageText, events->eventMessageNewText);
    if (newestMessageText == nullptr) return;
    auto* rect = newestMessageText->GetComponent<RectTransform>();
    // The home position is taken once, before the first slide offset is written; reading it later
    // would take in the offset and let the line drift.
    if (rect != nullptr && !homeKnown_) {
        newestHome_ = rect->anchoredPosition;
        homeKnown_ = true;
    }
    if (events->pushMessageTriggers != lastPushes_) {
        lastPushes_ = events->pushMessageTriggers;
        slideTime_ = 0.0f;  // the "PushMessage" animation: the newest line slides in from the left
    }
    slideTime_ += dt;
    const float t = EaseOutCubic(slideTime_ / kSlideSeconds);
    // Halfway through the slide t is 0.875, so the line sits 20 units left of home.
    if (rect != nullptr) rect->anchoredPosition = newestHome_ + Vector2(-160.0f * (1.0f - t), 0.0f);
    newestMessageText->color.w = t;
}

}  // namespace sr
