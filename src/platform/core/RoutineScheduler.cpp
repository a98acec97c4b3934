/*
 * Keeps the started routines in one list and resumes each when the wait recorded by its innermost
 * routine is over. Starting and both passes go through ResumeEntry, which runs the routine and
 * then marks its entry stopped or arms the next wait. While passDepth_ is above zero, entries are
 * only marked; Compact destroys their frames once the outermost pass ends. Entries hold plain
 * pointers to their owners, so an owner must stay alive until its entries are gone.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sr {

namespace {
/// Routines running at once that the scheduler keeps room for from the start.
constexpr std::size_t kEntryCapacity = 64;
}  // namespace

RoutineScheduler::RoutineScheduler(const Time& time, RoutineFramePool* framePool)
    : framePool_(framePool != nullptr ? framePool : &ownFramePool_), time_(time) {
    entries_.reserve(kEntryCapacity);
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        // Destroying the outermost frame also destroys its nested child through the promise. This
        // runs before the members go, so the scheduler's own pool can still take the frames back.
        if (e.top) e.top.destroy();
    }
}

// Follows the child links to the deepest routine, the one to resume, since the outer ones are
// suspended until it finishes.
Routine::Handle RoutineScheduler::Leaf(Routine::Handle top) {
    Routine::Handle h = top;
    while (h.promise().child) h = h.promise().child;
    return h;
}

void RoutineScheduler::Start(Component& owner, Routine routine, std::string_view name) {
    if (!routine.valid()) return;
    // A refused routine is never released, so its frame is destroyed with the parameter.
    if (!owner.gameObject().activeInHierarchy() || owner.isDestroyed()) {
        Log::Errorf("Routine '{}' could not start: object '{}' is inactive", name, owner.gameObject().name());
        return;
    }
    // Listed before its first run, so the routine can already be stopped by owner or name while it
    // runs.
    entries_.push_back(Entry{routine.Release(), &owner, std::string(name), RoutineWait::None, 0, 0, false});
    ++passDepth_;  // the routine may start or stop others while it runs
    ResumeEntry(entries_.size() - 1);
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::ResumeEntry(std::size_t index) {
    const Routine::Handle top = entries_[index].top;
    Leaf(top).resume();
    // The routine may have started others (entries_ can have grown) or stopped itself.
    Entry& entry = entries_[index];
    if (entry.stopped) return;
    if (top.done()) {
        entry.stopped = true;
        anyStopped_ = true;
        return;
    }
    Arm(entry);
}

void RoutineScheduler::Arm(Entry& entry) {
    const RoutinePromise& leaf = Leaf(entry.top).promise();
    entry.wait = leaf.wait;
    switch (leaf.wait) {
        case RoutineWait::GameSeconds:
            // Counts from the clock now, not from when the last wait was due: at 5000000 a wait of
            // 1500000 wakes at 6500000, and any overshoot is not made up.
            entry.wakeMicros = time_.timeMicros() + leaf.waitMicros;
            entry.armedTick = time_.frameCount();
            break;
        case RoutineWait::RealSeconds:
            entry.wakeMicros = time_.unscaledTimeMicros() + leaf.waitMicros;
            entry.armedTick = time_.frameCount();
            break;
        case RoutineWait::PhysicsStep:
            entry.armedTick = time_.fixedStepCount();
            break;
        default:
            entry.armedTick = time_.frameCount();
            break;
    }
}

bool RoutineScheduler::IsDue(const Entry& e, bool physicsPass) const {
    if (e.stopped || e.owner->isDestroyed()) return false;  // a destroyed owner's routines end with the frame
    // Strictly greater, so a routine armed at step 7 is due at step 8 at the earliest.
    if (physicsPass) return e.wait == RoutineWait::PhysicsStep && time_.fixedStepCount() > e.armedTick;
    // Holds back even a zero-length wait until the frame counter has moved on.
    if (time_.frameCount() <= e.armedTick) return false;
    switch (e.wait) {
        case RoutineWait::GameSeconds: return time_.timeMicros() >= e.wakeMicros;
        case RoutineWait::RealSeconds: return time_.unscaledTimeMicros() >= e.wakeMicros;
        case RoutineWait::Frame: return true;
        default: return false;
    }
}

void RoutineScheduler::ResumePass(bool physicsPass) {
    ++passDepth_;
    // Routines started during the pass were already run up to their first wait.
    const std::size_t n = entries_.size();
    // Indices stay valid through the loop because entries may be added but are not removed while
    // passDepth_ is above zero.
    for (std::size_t i = 0; i < n; ++i) {
        if (IsDue(entries_[i], physicsPass)) ResumeEntry(i);
    }
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::ResumeFrameWaits() { ResumePass(false); }
void RoutineScheduler::ResumePhysicsStepWaits() { ResumePass(true); }

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    for (Entry& e : entries_) {
        // Every running entry of this owner with this name is stopped, not just the first.
        if (e.owner == &owner && e.name == name && !e.stopped) e.stopped = anyStopped_ = true;
    }
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner == &owner && !e.stopped) e.stopped = anyStopped_ = true;
    }
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (!anyStopped_) return;
    anyStopped_ = false;
    // In place, keeping start order, so that compaction never allocates.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].stopped) {
            if (entries_[i].top) entries_[i].top.destroy();
            entries_[i].top = {};
            continue;
        }
        // Moving an entry copies its handle, and Entry never destroys a frame itself, so the
        // leftover tail can be erased without ending a live routine. With A, stopped B and C, C
        // moves to slot 1 and slot 2 is erased.
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        ++kept;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

std::size_t RoutineScheduler::CountFor(const Component& owner) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [&](const Entry& e) { return !e.stopped && e.owner == &owner; }));
}

}  // namespace sr
