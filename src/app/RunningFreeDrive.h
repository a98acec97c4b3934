#pragma once

#include <memory>

#include "app/FreeDriveRequest.h"

namespace sr {

class DrivingEventsManager;
class Engine;
class FreeDriveMatchController;
class FreeDriveSessionController;
class FreestyleResultController;
class Scene;
struct BuiltRoad;
struct TrackDefinition;

/// A free drive under way on its own engine, started by `BattleRunner::StartFreeDrive`:
/// the engine with its physics world, the loaded free-drive scene and its session.
/// Each step past the request's stop time ends the run as the player's stop would.
class RunningFreeDrive {
public:
    ~RunningFreeDrive();
    RunningFreeDrive(const RunningFreeDrive&) = delete;
    RunningFreeDrive& operator=(const RunningFreeDrive&) = delete;

    /// Runs one frame at the engine's headless frame time (and stops the run once it is due).
    void Step();
    /// True once the run has ended.
    bool Finished() const;
    float sceneTime() const;
    FreeDriveOutcome Outcome() const;

    Engine& engine();
    Scene& scene();
    FreeDriveSessionController& session();
    FreeDriveMatchController& match();
    FreestyleResultController& results();
    DrivingEventsManager& events();

    struct Parts;

private:
    friend class BattleRunner;
    explicit RunningFreeDrive(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace sr
