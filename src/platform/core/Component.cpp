/*
 * Forwards a component's lookups and routine calls to its object, scene and engine, and delivers
 * the enable hooks. The lookups dereference gameObject_, so they need a component already attached
 * to an object in a scene.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace sr {

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return *gameObject_->scene(); }
Engine& Component::engine() const { return gameObject_->scene()->engine(); }

bool Component::isActiveAndEnabled() const { return active_ && !destroyed_; }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The new setting is already stored, but no hook runs for a component that is destroyed, not
    // yet awoken or on an inactive object.
    if (destroyed_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
    if (value && !active_) {
        // Changed before the hook, so code inside OnEnable sees the component as active and may
        // disable it again.
        active_ = true;
        OnEnable();
    } else if (!value && active_) {
        active_ = false;
        OnDisable();
    }
}

void Component::StartRoutine(Routine routine, std::string_view name) {
    engine().routines().Start(*this, std::move(routine), name);
}

RoutineFramePool& FramePoolOf(const Component& owner) { return owner.engine().routines().framePool(); }

void Component::StopRoutine(std::string_view name) { engine().routines().Stop(*this, name); }

void Component::StopAllRoutines() { engine().routines().StopAll(*this); }

}  // namespace sr
