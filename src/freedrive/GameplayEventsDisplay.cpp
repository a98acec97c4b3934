#include "freedrive/GameplayEventsDisplay.h"

#include <spdlog/fmt/fmt.h>

#include <iterator>
#include <utility>

#include "platform/core/Engine.h"

namespace sr {

namespace {
constexpr float kMetresPerKilometre = 1000.0f;
constexpr float kMetresPerMile = 1609.34f;
/// Characters the two message lines keep room for, so messages in play need no new memory.
constexpr std::size_t kMessageCapacity = 64;

/// Formats into `out`, reusing its memory.
template <typename... Args>
void FormatInto(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
    fmt::memory_buffer buffer;  // its own room is large enough for any message
    fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
    out.assign(buffer.data(), buffer.size());
}
}  // namespace

void GameplayEventsDisplay::Awake() {
    eventMessageCurrentText.clear();
    eventMessageNewText.clear();
    eventMessageCurrentText.reserve(kMessageCapacity);
    eventMessageNewText.reserve(kMessageCapacity);
    pointsText = "0";
    healthLeftText = "100";
}

void GameplayEventsDisplay::PushFormatted() {
    FirePushMessage();
    currentMessageDisplayTime = messageDisplayTime;
    isMessageToDisplay = true;
}

void GameplayEventsDisplay::PushNewMessage(std::string_view message1, std::string_view message2, float mult,
                                           int pointsToAdd) {
    // The newest line moves up; the two lines swap their memory rather than give it away.
    eventMessageCurrentText.swap(eventMessageNewText);
    FormatInto(eventMessageNewText, "{}X{:.1f}{}+{}", message1, mult, message2, pointsToAdd);
    PushFormatted();
}

void GameplayEventsDisplay::PushNewMessage(std::string_view message, int pointsToAdd) {
    eventMessageCurrentText.swap(eventMessageNewText);
    FormatInto(eventMessageNewText, "{}{}", message, pointsToAdd);
    PushFormatted();
}

void GameplayEventsDisplay::PushNewMessageCumulative(std::string_view message, int pointsToAdd) {
    if (!isMessageToDisplay) {
        PushNewMessage(message, pointsToAdd);
        return;
    }
    FormatInto(eventMessageNewText, "{}{}", message, pointsToAdd);
    currentMessageDisplayTime = messageDisplayTime;
}

void GameplayEventsDisplay::Update() {
    if (!isMessageToDisplay) return;
    currentMessageDisplayTime -= engine().time().deltaTime();
    if (currentMessageDisplayTime > 0.0f) return;
    // The message has had its time: it moves up and the newest line empties.
    eventMessageCurrentText.swap(eventMessageNewText);
    eventMessageNewText.clear();
    FirePushMessage();
    isMessageToDisplay = false;
}

void GameplayEventsDisplay::SetHealthLeftText(int health) { healthLeftText = std::to_string(health); }

void GameplayEventsDisplay::SetDistanceDrivenText(int meters) {
    if (meters == distanceShownMeters_ && displayMetric == distanceShownMetric_ && !distanceDrivenText.empty()) return;
    distanceShownMeters_ = meters;
    distanceShownMetric_ = displayMetric;
    const float value = static_cast<float>(meters) / (displayMetric ? kMetresPerKilometre : kMetresPerMile);
    distanceDrivenText = fmt::format("{:.1f} {}", value, displayMetric ? "km" : "mi");
}

void GameplayEventsDisplay::SetTotalPointsText(int points) { pointsText = std::to_string(points); }

}  // namespace sr
