#pragma once

#include <memory>

#include "app/BattleOutcome.h"

namespace sr {

class AiPerformanceController;
class DrivingEventsManager;
class Engine;
class HighwayBattleMatchController;
class HighwayBattleSessionController;
class RaceResultController;
class Scene;
struct BuiltRoad;
struct TrackDefinition;

/// A highway battle under way on its own engine, started by `BattleRunner::Start`:
/// the engine with its physics world, the loaded battle scene and its session.
/// Stepped frame by frame by whoever holds it; the scene goes with it.
class RunningBattle {
public:
    /// Scene start to the battle's start, plus the battle clock, plus a margin for the last frames.
    static const float kLongestBattle;

    ~RunningBattle();
    RunningBattle(const RunningBattle&) = delete;
    RunningBattle& operator=(const RunningBattle&) = delete;

    /// Runs one frame at the engine's headless frame time.
    void Step();
    /// True once the battle has a result or has run out its longest time.
    bool Finished() const;
    /// Seconds of game time since the scene started.
    float sceneTime() const;
    /// Seconds of real (unscaled) time since the scene started; an ended, frozen battle still counts them.
    float realSceneTime() const;
    /// The outcome so far (the names and ratings from the start, the rest as it stands).
    BattleOutcome Outcome() const;

    Engine& engine();
    Scene& scene();
    const TrackDefinition& track() const;
    const BuiltRoad& road() const;
    HighwayBattleSessionController& session();
    HighwayBattleMatchController& match();
    RaceResultController& results();
    DrivingEventsManager& events();
    AiPerformanceController& balancing();

private:
    friend class BattleRunner;
    struct Parts;
    explicit RunningBattle(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace sr
