#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/IEngineSystem.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace sr {

struct EngineOptions {
    std::uint64_t seed = 1;
    /// Frame time of headless runs (`RunFrames`, `RunFor`), in microseconds.
    std::int64_t headlessFrameMicros = 20000;
    /// Most physics steps one frame may take; a longer frame drops the rest.
    int maxFixedStepsPerFrame = 8;
    /// Where the frames of routines come from, when the engine is one of many in turn
    /// (the battles of one runner) and the pool outlives it; null for one of its own.
    RoutineFramePool* routineFrames = nullptr;
};

/// The loop. Each frame: systems' frame begin (input), main-thread queue,
/// fixed steps at the fixed rate from an accumulator of scaled time (component
/// FixedUpdate, then the systems' physics step, then routines waiting for a
/// step), Start of new components, Update, timed routines, LateUpdate,
/// end-of-frame destruction and scene loads, systems' frame end (render).
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Random& random() { return random_; }
    const EngineOptions& options() const { return options_; }

    void AddSystem(IEngineSystem& system);
    void RemoveSystem(IEngineSystem& system);
    /// First added system of type T, or null (components find the physics world this way).
    template <typename T>
    T* FindSystem() const {
        for (IEngineSystem* system : systems_) {
            if (auto* typed = dynamic_cast<T*>(system)) return typed;
        }
        return nullptr;
    }

    /// Runs one frame that took `realDeltaMicros` of real time.
    void RunFrame(std::int64_t realDeltaMicros);
    /// Runs `count` frames at the headless frame time.
    void RunFrames(int count);
    /// Runs headless frames until `done` returns true or `maxSeconds` of
    /// unscaled time have passed; true when `done` was reached.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void RunFixedSteps(std::int64_t scaledMicros);

    EngineOptions options_;
    Time time_;
    Random random_;
    MainThreadQueue mainThread_;
    RoutineScheduler routines_;
    SceneManager scenes_;
    std::vector<IEngineSystem*> systems_;
    std::int64_t fixedAccumulator_ = 0;
    bool quitRequested_ = false;
};

}  // namespace sr
