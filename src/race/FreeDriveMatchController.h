#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace sr {

class DrivingEventsManager;
class FreestyleResultController;

/// Ends a free drive once: when the car is wrecked (its health used up) or
/// when the player ends the run; whichever comes first decides, a later one
/// (a crash while the car slows after the end action) is ignored.
class FreeDriveMatchController : public Component {
public:
    /// A wreck counts as the whole health used.
    static constexpr int kWreckHpUsed = 100;

    /// Starts watching the car (its scene transform) for a wreck.
    void Initialize(Transform& player);
    /// The end-run action: the run ends with the health used so far.
    void PlayerEndRace();

    FreestyleResultController* resultController = nullptr;
    DrivingEventsManager* drivingEventsManager = nullptr;
    Transform* playerCar = nullptr;

    bool isRaceActive() const { return playerCar != nullptr && !ended_; }
    /// How the run ended: "crash" or "stopped"; empty while it runs.
    const char* endReason() const { return endReason_; }

    void OnDisable() override;

private:
    void OnPlayerCrashedCar();
    void End(bool byCrash, int hpUsed);
    void Unsubscribe();

    bool ended_ = false;
    const char* endReason_ = "";
    std::uint64_t crashSubscription_ = 0;
};

}  // namespace sr
