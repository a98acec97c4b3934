#pragma once

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/core/RoutineFramePool.h"

namespace sr {

/// What a suspended routine is waiting for.
enum class RoutineWait : std::uint8_t {
    None,         ///< finished or not yet started
    GameSeconds,  ///< scaled time (Time::time) passing
    RealSeconds,  ///< unscaled time passing; runs while the game is paused
    PhysicsStep,  ///< the next fixed physics step
    Frame,        ///< the next frame
    Child,        ///< a nested routine it is awaiting
};

class Routine;
class Component;

/// The frame pool of the engine a component belongs to.
RoutineFramePool& FramePoolOf(const Component& owner);

/// Coroutine state of a `Routine`. Waits are recorded here by the awaitables
/// and turned into wake-up times by the `RoutineScheduler`.
struct RoutinePromise {
    RoutineWait wait = RoutineWait::None;
    std::int64_t waitMicros = 0;                   ///< duration of a timed wait, in integer microseconds
    std::coroutine_handle<RoutinePromise> child;   ///< owned nested routine being awaited
    std::coroutine_handle<RoutinePromise> parent;  ///< routine awaiting this one

    RoutinePromise() = default;
    RoutinePromise(const RoutinePromise&) = delete;
    RoutinePromise& operator=(const RoutinePromise&) = delete;
    ~RoutinePromise();

    /// A component's own routines (member coroutines, which get the component first)
    /// take their frames from its engine's pool; others from the heap.
    template <class Owner, class... Args>
    requires std::derived_from<std::remove_cvref_t<Owner>, Component>
    static void* operator new(std::size_t size, Owner& owner, Args&&...) {
        return RoutineFramePool::Allocate(size, &FramePoolOf(owner));
    }
    static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size, nullptr); }
    static void operator delete(void* frame, std::size_t size) noexcept {
        RoutineFramePool::Free(frame, size);
    }

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
                h.promise().wait = RoutineWait::None;
                if (auto parent = h.promise().parent)
                    return parent;  // hand control back to the awaiting routine
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        return FinalAwaiter{};
    }
    void return_void() {}
    void unhandled_exception();
};

}  // namespace sr
