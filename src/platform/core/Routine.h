#pragma once

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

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

/// A timed routine: a C++20 coroutine that a component starts with
/// `Component::StartRoutine` and that suspends on `WaitSeconds`, `WaitRealSeconds`,
/// `WaitPhysicsStep`, `NextFrame` or another routine:
///
///     Routine Countdown() {
///         for (int i = 3; i > 0; --i) { Show(i); co_await WaitSeconds(1.0f); }
///         co_await FadeOut();   // a nested routine runs to its end first
///     }
///
/// Every wait takes at least one frame (or one physics step), so a routine never
/// resumes in the pass that suspended it.
class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

    /// Awaiting a routine runs it as a child until it finishes.
    auto operator co_await() && noexcept {
        struct ChildAwaiter {
            Handle child;
            Handle parent{};
            bool await_ready() const noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
                parent = awaiting;
                parent.promise().wait = RoutineWait::Child;
                parent.promise().child = child;
                child.promise().parent = parent;
                return child;  // start the child at once, up to its first wait
            }
            void await_resume() noexcept {
                if (parent) parent.promise().child = {};
                if (child) child.destroy();
            }
        };
        return ChildAwaiter{Release()};
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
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
