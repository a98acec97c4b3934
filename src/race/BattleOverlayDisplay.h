#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/ui/UiRect.h"

namespace sr {

class Camera;
class CountdownController;
class GameplayEventsDisplay;
class HealthBarController;
class Image;
class InputSystem;
class OpponentDistanceFeeder;
class RectTransform;
class Text;
class WaypointIndicatorHolder;

/// Draws the battle's race logic on the overlay: it copies, every frame after
/// the logic has run, the countdown's text, the hit-point bars and clock, the
/// opponent marker's place and distance, and the driving events' points,
/// distance, health and two message lines into the overlay's UI elements. The
/// logic components keep the values; this one only shows them (and animates:
/// the countdown's numbers pop, a new message slides in).
class BattleOverlayDisplay : public Component {
public:
    static constexpr float kPopSeconds = 0.35f;
    static constexpr float kSlideSeconds = 0.25f;

    // --- the logic shown ---
    const CountdownController* countdown = nullptr;
    const HealthBarController* healthBar = nullptr;
    const WaypointIndicatorHolder* marker = nullptr;
    const OpponentDistanceFeeder* markerDistance = nullptr;
    const GameplayEventsDisplay* events = nullptr;

    // --- the overlay's elements ---
    Text* countdownText = nullptr;
    GameObject* barRoot = nullptr;  ///< shown while the bar is displayed
    Image* playerFill = nullptr;
    Image* opponentFill = nullptr;
    Text* clockText = nullptr;
    RectTransform* markerRect = nullptr;  ///< anchored at the marker's place on screen
    /// HUD elements the marker never covers (the battle bar with its captions, the
    /// tachometer, the points panel): a marker that would is moved just below an
    /// element in the top half of the screen, just above one in the bottom half.
    std::vector<const GameObject*> markerKeepOut;
    Text* markerText = nullptr;
    Text* pointsText = nullptr;
    Text* distanceText = nullptr;
    Text* healthText = nullptr;
    Text* olderMessageText = nullptr;
    Text* newestMessageText = nullptr;

    /// Where the screen's aspect comes from (the window's size); without one, `screenSize`.
    const InputSystem* input = nullptr;
    Vector2 screenSize{1280.0f, 720.0f};

    /// Gives the labels that show changing texts room for their longest, so play never grows them.
    void Start() override;
    void LateUpdate() override;

private:
    void ShowCountdown(float dt);
    void ShowBar();
    void ShowMarker();
    /// The marker's bottom-centre in canvas units, moved off the keep-out elements.
    Vector2 PlaceMarker(Vector2 at, const Vector2& canvasSize) const;
    void ShowEvents(float dt);

    float popTime_ = 1.0f;
    float slideTime_ = 1.0f;
    int lastPushes_ = 0;
    Vector2 newestHome_{0.0f};
    bool homeKnown_ = false;
};

}  // namespace sr
