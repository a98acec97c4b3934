#pragma once

#include <coroutine>
#include <utility>

#include "platform/core/RoutinePromise.h"
#include "platform/core/RoutineWaits.h"

namespace sr {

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

}  // namespace sr
