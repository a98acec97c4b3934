#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/ResponseList.h"

namespace sr {

class CloseCallComboManager;
class CloseCallController;
class GameplayEventsDisplay;
class WinrateDifficultyManager;

/// Scores a drive through traffic: points for distance and close calls, and
/// the car's health, which collisions drain. When the health reaches 0 the
/// race ends by crash (`EndRaceByCrash`, raised once).
class DrivingEventsManager : public Component {
public:
    static constexpr int kFullHealth = 100;

    /// Starts scoring with the overlay and the player's close-call watcher
    /// (either may be null). Called by the session after spawning the player.
    void Initialize(GameplayEventsDisplay* newEventsDisplay, CloseCallController* newCloseCallController);
    /// Applies a hit of value `damage` scaled by `damageMult`; returns the damage applied.
    int CollisionDamage(int damage);
    void AddPoints(int points) {
        if (!scoringStopped_) totalScore += static_cast<float>(points);
    }
    int GetTotalScore() const { return static_cast<int>(totalScore); }
    int GetCurrentPlayerHP() const { return currentHP; }
    /// Kilometres driven.
    float GetCurrentDistanceDriven() const { return totalMetersDriven / 1000.0f; }
    /// Stops the combo manager listening.
    void Cleanup();
    /// The race is over: the score, the distance and the health keep the values they
    /// have now (later close calls, hits and metres count for nothing and show no
    /// message), and the points readout jumps to the final score, so the overlay
    /// shows exactly the score the results take.
    void StopScoring();
    bool scoringStopped() const { return scoringStopped_; }

    void Update() override;
    void OnDestroy() override;

    ResponseList<> EndRaceByCrash;

    WinrateDifficultyManager* winrateDifficultyManager = nullptr;  ///< crash damage multiplier
    /// Score multipliers of the rewards configuration, copied in by the scene.
    float CloseCallScoreMult = 1.0f;
    float DistanceDrivenScoreMult = 3.0f;
    CloseCallController* closeCallController = nullptr;
    GameplayEventsDisplay* eventsDisplay = nullptr;
    std::unique_ptr<CloseCallComboManager> comboManager;
    float currentDisplayTotalScore = 0.0f;
    float totalScore = 0.0f;
    int currentHP = kFullHealth;
    float totalMetersDriven = 0.0f;
    float damageMult = 1.0f;

    DrivingEventsManager();
    ~DrivingEventsManager() override;

private:
    void RollPointsDisplay(float dt);
    bool scoringStopped_ = false;
};

}  // namespace sr
