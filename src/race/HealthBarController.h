#pragma once

#include "platform/core/Component.h"

namespace sr {

/// The battle's hit-point bars and clock. Hidden until the battle starts.
class HealthBarController : public Component {
public:
    void DisplaySetActive(bool active);
    /// The clock in whole seconds (truncated) and both bars as fractions of full.
    void UpdateInfo(float timeLeft, float playerHP, float opponentHP);

    void Awake() override;
    /// Hides the bar again for scenes that give it its holder after adding the component.
    void Start() override;

    GameObject* holder = nullptr;  ///< the bar's object, switched on and off
    int TimeLeftText = 0;          ///< the clock as shown
    float PlayerHP = 1.0f;         ///< fill of the player's bar
    float OpponentHP = 1.0f;       ///< fill of the opponent's bar
    bool isDisplayActive = false;
    float AnimationDuration = 0.0f;  ///< carried; the bars do not animate
};

}  // namespace sr
