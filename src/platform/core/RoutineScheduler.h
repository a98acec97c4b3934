#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace sr {

class Component;
class Time;

/// Runs the timed routines of all components. Clocks are integer microseconds so
/// that a wait resumes on exactly the same frame in every run.
class RoutineScheduler {
public:
    /// `framePool`: where routine frames come from, when it is to outlive this scheduler
    /// (an engine of one battle of many, sharing the frames of the battles before it);
    /// null for a pool of its own.
    explicit RoutineScheduler(const Time& time, RoutineFramePool* framePool = nullptr);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` at once up to its first wait and keeps it if it is not done.
    void Start(Component& owner, Routine routine, std::string_view name);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);

    /// Resumes routines whose frame or time wait is over (called once a frame).
    void ResumeFrameWaits();
    /// Resumes routines waiting for a physics step (called after each step).
    void ResumePhysicsStepWaits();

    /// Where the frames of components' routines come from and go back to.
    RoutineFramePool& framePool() { return *framePool_; }

    /// Routines still running (stopped ones excluded).
    std::size_t count() const;
    std::size_t CountFor(const Component& owner) const;

private:
    struct Entry {
        Routine::Handle top;
        const Component* owner;
        std::string name;
        RoutineWait wait;
        std::int64_t wakeMicros;  ///< for timed waits, on the clock of the wait kind
        std::int64_t armedTick;   ///< frame or physics step counter when it suspended
        bool stopped;
    };

    static Routine::Handle Leaf(Routine::Handle top);
    /// Resumes one entry's innermost routine and re-arms its wait.
    void ResumeEntry(std::size_t index);
    void Arm(Entry& entry);
    bool IsDue(const Entry& entry, bool physicsPass) const;
    void ResumePass(bool physicsPass);
    void Compact();

    // First, so it outlives the routines destroyed with the scheduler.
    RoutineFramePool ownFramePool_;
    RoutineFramePool* framePool_;  ///< the own pool or the one given
    const Time& time_;
    std::vector<Entry> entries_;
    int passDepth_ = 0;
    bool anyStopped_ = false;
};

}  // namespace sr
