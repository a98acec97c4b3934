#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace sr {

/// The race overlay's score readout: points, distance, health and a two-line
/// stream of event messages ("Close Call X1.2 +264", "Hit damage 12"). The newest
/// message shows for `messageDisplayTime` seconds, then moves up a line.
///
/// The texts are kept here as the overlay shows them; the overlay's text
/// elements copy them when they are drawn.
class GameplayEventsDisplay : public Component {
public:
    /// Shows `message1` + "X" + mult (one decimal) + `message2` + "+" + points.
    void PushNewMessage(std::string_view message1, std::string_view message2, float mult, int pointsToAdd);
    /// Shows `message` followed by the number.
    void PushNewMessage(std::string_view message, int pointsToAdd);
    /// Rewrites the newest line while a message shows (no new push); pushes otherwise.
    void PushNewMessageCumulative(std::string_view message, int pointsToAdd);
    void SetHealthLeftText(int health);
    /// Kilometres (or miles when not metric) with one decimal.
    void SetDistanceDrivenText(int meters);
    void SetTotalPointsText(int points);

    void Awake() override;
    void Update() override;

    std::string eventMessageCurrentText;  ///< the older line
    std::string eventMessageNewText;      ///< the newest line
    int pushMessageTriggers = 0;          ///< times the "PushMessage" animation was started
    std::string pointsText;
    std::string healthLeftText;
    std::string distanceDrivenText;
    float messageDisplayTime = 2.0f;  ///< s
    float currentMessageDisplayTime = 0.0f;
    bool isMessageToDisplay = false;
    bool displayMetric = true;

private:
    /// Shows the newest line just written and starts its display time.
    void PushFormatted();
    void FirePushMessage() { ++pushMessageTriggers; }

    /// A distance as `SetDistanceDrivenText` shows it.
    static std::string DistanceText(int meters, bool metric);

    // `distanceDrivenText` reads as shown for every distance in [start, end) metres in this unit.
    int distanceRunStart_ = 0;
    int distanceRunEnd_ = 0;
    bool distanceShownMetric_ = true;
};

}  // namespace sr
