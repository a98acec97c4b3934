#include "freedrive/GameplayEventsDisplay.h"

#include <spdlog/fmt/fmt.h>

#include "platform/core/Engine.h"

namespace sr {

namespace {
constexpr float kMetresPerKilometre = 1000.0f;
constexpr float kMetresPerMile = 1609.34f;
}  // namespace

void GameplayEventsDisplay::Awake() {
    eventMessageCurrentText.clear();
    eventMessageNewText.clear();
    pointsText = "0";
    healthLeftText = "100";
}

void GameplayEventsDisplay::Push(std::string text) {
    eventMessageCurrentText = std::move(eventMessageNewText);
    eventMessageNewText = std::move(text);
    FirePushMessage();
    currentMessageDisplayTime = messageDisplayTime;
    isMessageToDisplay = true;
}

void GameplayEventsDisplay::PushNewMessage(std::string_view message1, std::string_view message2, float mult,
                                           int pointsToAdd) {
    Push(fmt::format("{}X{:.1f}{}+{}", message1, mult, message2, pointsToAdd));
}

void GameplayEventsDisplay::PushNewMessage(std::string_view message, int pointsToAdd) {
    Push(fmt::format("{}{}", message, pointsToAdd));
}

void GameplayEventsDisplay::PushNewMessageCumulative(std::string_view message, int pointsToAdd) {
    if (!isMessageToDisplay) {
        PushNewMessage(message, pointsToAdd);
        return;
    }
    eventMessageNewText = fmt::format("{}{}", message, pointsToAdd);
    currentMessageDisplayTime = messageDisplayTime;
}

void GameplayEventsDisplay::Update() {
    if (!isMessageToDisplay) return;
    currentMessageDisplayTime -= engine().time().deltaTime();
    if (currentMessageDisplayTime > 0.0f) return;
    // The message has had its time: it moves up and the newest line empties.
    eventMessageCurrentText = std::move(eventMessageNewText);
    eventMessageNewText.clear();
    FirePushMessage();
    isMessageToDisplay = false;
}

void GameplayEventsDisplay::SetHealthLeftText(int health) { healthLeftText = std::to_string(health); }

void GameplayEventsDisplay::SetDistanceDrivenText(int meters) {
    const float value = static_cast<float>(meters) / (displayMetric ? kMetresPerKilometre : kMetresPerMile);
    distanceDrivenText = fmt::format("{:.1f} {}", value, displayMetric ? "km" : "mi");
}

void GameplayEventsDisplay::SetTotalPointsText(int points) { pointsText = std::to_string(points); }

}  // namespace sr
