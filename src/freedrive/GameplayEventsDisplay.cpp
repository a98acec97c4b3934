#include "freedrive/GameplayEventsDisplay.h"

#include <spdlog/fmt/fmt.h>

#include <iterator>
#include <limits>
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

std::string GameplayEventsDisplay::DistanceText(int meters, bool metric) {
    const float value = static_cast<float>(meters) / (metric ? kMetresPerKilometre : kMetresPerMile);
    return fmt::format("{:.1f} {}", value, metric ? "km" : "mi");
}

void GameplayEventsDisplay::SetDistanceDrivenText(int meters) {
    // It is set every frame, but the text reads the same for a hundred metres or so and
    // never falls as the distance grows: within the run of metres known to read as
    // shown, it stands.
    if (displayMetric == distanceShownMetric_ && meters >= distanceRunStart_ && meters < distanceRunEnd_ &&
        !distanceDrivenText.empty()) {
        return;
    }
    distanceDrivenText = DistanceText(meters, displayMetric);
    distanceShownMetric_ = displayMetric;
    distanceRunStart_ = meters;
    distanceRunEnd_ = meters + 1;
    // The first metre beyond that reads otherwise: by doubling, then by halving.
    constexpr int kLongestRun = 4096;
    if (meters > std::numeric_limits<int>::max() - 2 * kLongestRun) return;
    auto readsTheSame = [&](int m) { return DistanceText(m, displayMetric) == distanceDrivenText; };
    int same = meters, step = 1;
    for (; step <= kLongestRun && readsTheSame(meters + step); step *= 2) same = meters + step;
    if (step > kLongestRun) {
        distanceRunEnd_ = same + 1;
        return;
    }
    int differs = meters + step;
    while (differs - same > 1) {
        const int middle = same + (differs - same) / 2;
        (readsTheSame(middle) ? same : differs) = middle;
    }
    distanceRunEnd_ = differs;
}

void GameplayEventsDisplay::SetTotalPointsText(int points) { pointsText = std::to_string(points); }

}  // namespace sr
