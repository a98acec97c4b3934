#pragma once

#include <coroutine>
#include <cstdint>

#include "platform/core/RoutinePromise.h"

namespace sr {

namespace detail {
/// The awaitable of the timed waits below: it records what the routine waits for in its promise.
struct TimedWait {
    RoutineWait kind;
    std::int64_t micros;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
        h.promise().wait = kind;
        h.promise().waitMicros = micros;
    }
    void await_resume() const noexcept {}
};
std::int64_t SecondsToMicros(float seconds);
}  // namespace detail

/// Waits `seconds` of scaled game time (slowed by the time scale, frozen while paused).
inline detail::TimedWait WaitSeconds(float seconds) {
    return {RoutineWait::GameSeconds, detail::SecondsToMicros(seconds)};
}
/// Waits `seconds` of unscaled time.
inline detail::TimedWait WaitRealSeconds(float seconds) {
    return {RoutineWait::RealSeconds, detail::SecondsToMicros(seconds)};
}
/// Resumes right after the next fixed physics step.
inline detail::TimedWait WaitPhysicsStep() { return {RoutineWait::PhysicsStep, 0}; }
/// Resumes in the next frame.
inline detail::TimedWait NextFrame() { return {RoutineWait::Frame, 0}; }

}  // namespace sr
