#pragma once

namespace sr {

class RunningBattle;

/// An add-on to a headless battle run by `BattleRunner::Run`: a tally of what
/// happened, a stop rule, a benchmark's probe. It must not change the battle
/// (no colliders, no draws on the random source) unless that is its purpose.
class BattleObserver {
public:
    virtual ~BattleObserver() = default;
    /// The session has started: both cars are on the road and the traffic runs.
    virtual void OnStart(RunningBattle& battle) {}
    /// After every frame; false stops the battle there.
    virtual bool OnFrame(RunningBattle& battle) { return true; }
    /// The battle is over (or was stopped); the scene is still loaded.
    virtual void OnEnd(RunningBattle& battle) {}
};

}  // namespace sr
