/*
 * Advances the engine one frame at a time and carries leftover physics time from one frame to the
 * next. RunFrames and RunUntil repeat RunFrame with a constant frame time, so headless runs take
 * the same path as real ones. A quit request is tested between frames and never cuts one short.
 */
#include "platform/core/Engine.h"

#include <algorithm>

namespace sr {

Engine::Engine(EngineOptions options)
    : options_(options), random_(options.seed), routines_(time_, options.routineFrames), scenes_(*this) {}

// Unloads while every member is still alive; left to member destruction, the scenes would outlive
// systems_, which is declared after them.
Engine::~Engine() { scenes_.UnloadAll(); }

void Engine::AddSystem(IEngineSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void Engine::RemoveSystem(IEngineSystem& system) { std::erase(systems_, &system); }

void Engine::RunFixedSteps(std::int64_t scaledMicros) {
    fixedAccumulator_ += scaledMicros;
    const std::int64_t step = time_.fixedStepMicros();
    int steps = 0;
    // With a step of 20000, for example, 50000 runs two steps and carries 10000 over. With a cap
    // of 8, 200000 stops with 40000 left, which the remainder below cuts to 0.
    while (fixedAccumulator_ >= step && steps < options_.maxFixedStepsPerFrame) {
        fixedAccumulator_ -= step;
        ++steps;
        time_.BeginFixedStep();
        scenes_.persistentScene().RunFixedUpdate();
        scenes_.activeScene().RunFixedUpdate();
        for (IEngineSystem* system : systems_) system->OnPhysicsStep(*this, time_.fixedDeltaTime());
        routines_.ResumePhysicsStepWaits();
        time_.EndFixedStep();
    }
    // A frame too long to catch up on is dropped rather than snowballing.
    if (fixedAccumulator_ >= step) fixedAccumulator_ %= step;
}

void Engine::RunFrame(std::int64_t realDeltaMicros) {
    const std::int64_t scaled = time_.BeginFrame(realDeltaMicros);
    for (IEngineSystem* system : systems_) system->OnFrameBegin(*this);
    mainThread_.Drain();

    Scene& persistent = scenes_.persistentScene();
    scenes_.activeScene().RunPendingStarts();
    persistent.RunPendingStarts();
    RunFixedSteps(scaled);

    // The active scene may not change until the end of the frame, so one reference holds.
    Scene& active = scenes_.activeScene();
    persistent.RunUpdate();
    active.RunUpdate();
    routines_.ResumeFrameWaits();
    persistent.RunLateUpdate();
    active.RunLateUpdate();

    persistent.ProcessDestroyed();
    active.ProcessDestroyed();
    // A load may replace the active scene, so `active` must not be used after this call.
    scenes_.ApplyPendingLoad();
    for (IEngineSystem* system : systems_) system->OnFrameEnd(*this);
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i) RunFrame(options_.headlessFrameMicros);
}

bool Engine::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    const std::int64_t limit = time_.unscaledTimeMicros() + static_cast<std::int64_t>(maxSeconds * 1e6f);
    // Tested before the time limit, so a condition met by the last allowed frame still counts as
    // success.
    while (!done()) {
        if (quitRequested_ || time_.unscaledTimeMicros() >= limit) return false;
        RunFrame(options_.headlessFrameMicros);
    }
    return true;
}

}  // namespace sr
