#pragma once

#include "platform/core/ResponseList.h"

namespace sr {

class CloseCallController;
class DrivingEventsManager;
class GameplayEventsDisplay;

/// Turns close calls into points, chaining those less than 2 s apart into a
/// combo (+0.1 each), and turns collisions into damage and messages. No close
/// call scores during the 2 s after a hit.
class CloseCallComboManager {
public:
    static constexpr float kComboWindow = 2.0f;          ///< s between close calls that chain
    static constexpr float kNoCloseCallAfterHit = 2.0f;  ///< s after a hit without close calls
    static constexpr float kHitBurstWindow = 0.3f;       ///< s between hits summed into one message

    CloseCallComboManager(DrivingEventsManager& drivingEvents, CloseCallController* closeCalls,
                          GameplayEventsDisplay* display, float closeCallPointsMult);
    ~CloseCallComboManager();
    CloseCallComboManager(const CloseCallComboManager&) = delete;
    CloseCallComboManager& operator=(const CloseCallComboManager&) = delete;

    /// Advances the timers by one frame.
    void Tick(float dt);
    /// A close call at `speedKmh`, which is its base points.
    void OnCloseCall(int speedKmh);
    /// A collision with hit value `hit`.
    void OnCarCollision(int hit);
    /// Stops listening to the close-call controller.
    void Cleanup();
    /// The race is over: later close calls and hits score nothing and show no message.
    void Stop() { stopped = true; }

    float timeSinceLastCloseCall = 0.0f;
    float timeSinceLastCollision = 0.0f;
    float currentCombo = 1.0f;
    float pointsMult = 1.0f;
    DrivingEventsManager* drivingEventsManager;
    CloseCallController* closeCallController;
    GameplayEventsDisplay* eventsDisplay;
    int cumulativeHitDamage = 0;
    int closeCallsScored = 0;  ///< close calls that scored points
    int hitsTaken = 0;         ///< collisions that reached the health
    bool stopped = false;      ///< set when the race ended

private:
    ResponseList<int>::Id rightId_ = 0, leftId_ = 0, collisionId_ = 0;
};

}  // namespace sr
