/*
 * Owns a scene's game objects and keeps raw pointers to their components in a master list plus
 * separate walk lists, so a frame's walk visits few components without work. Register fills the
 * lists, and the walks deliver a late Start before a component's first hook. Destruction is only a
 * flag until ProcessDestroyed delivers the last callbacks and frees memory. That call shrinks the
 * lists and deletes objects, so it belongs between walks, not inside one.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <initializer_list>

#include "platform/core/Engine.h"

namespace sr {
Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject& Scene::CreateGameObject(std::string name, GameObject* parent) {
    // Objects are held by pointer, so the returned reference stays valid when the vector grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    // Passing false keeps the fresh local pose, so the new object sits at its parent's origin.
    if (parent != nullptr) object.transform().SetParent(&parent->transform(), false);
    return object;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->isDestroyed() && o->name() == name) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (!o->isDestroyed() && o->transform().parent() == nullptr) roots.push_back(o.get());
    }
    return roots;
}

// A component not started yet joins the fixed and normal update lists even without those hooks,
// because whichever walk reaches it first must deliver Start. The late list takes only real
// LateUpdate owners, as that walk starts nothing.
void Scene::Register(Component& component) {
    components_.push_back(&component);
    if (!component.started_) starting_.push_back(&component);
    if (!component.started_ || (component.hooks_ & Component::kFixedUpdateHook) != 0) fixedUpdaters_.push_back(&component);
    if (!component.started_ || (component.hooks_ & Component::kUpdateHook) != 0) updaters_.push_back(&component);
    if ((component.hooks_ & Component::kLateUpdateHook) != 0) lateUpdaters_.push_back(&component);
}

bool Scene::Runnable(Component& c) {
    if (!c.active_ || c.destroyed_) return false;
    if (!c.started_) {
        // Set before the call, so a walk entered from within Start cannot deliver it twice.
        c.started_ = true;
        c.Start();
    }
    // The flags are read again because Start may have disabled or destroyed the component.
    return c.active_ && !c.destroyed_;
}

template <typename Run>
void Scene::Walk(std::vector<Component*>& walk, std::uint8_t hook, Run run) {
    // The count is taken once and entries are reached by index, so hooks may append to this list,
    // and even make it reallocate, during the walk.
    const std::size_t n = walk.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = walk[i];
        if (c == nullptr) continue;
        if (Runnable(*c) && (c->hooks_ & hook) != 0) run(*c);
        // An inactive component that was never started stays listed, so it can still get Start
        // once active. With hook 0, as in RunPendingStarts, the mask test is always zero: nothing
        // is run and started entries drop out.
        if (c->started_ && (c->hooks_ & hook) == 0) continue;
        // Kept entries slide down over dropped ones: for A, null, B the result is A, B with kept
        // at 2, and the erase below removes slot 2.
        walk[kept++] = c;
    }
    // Keep what was added during the walk, after the kept ones.
    walk.erase(walk.begin() + static_cast<std::ptrdiff_t>(kept), walk.begin() + static_cast<std::ptrdiff_t>(n));
}

void Scene::RunPendingStarts() {
    Walk(starting_, 0, [](Component&) {});
}

void Scene::RunFixedUpdate() {
    Walk(fixedUpdaters_, Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
    Walk(updaters_, Component::kUpdateHook, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
    const std::size_t n = lateUpdaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Null and destroyed entries are skipped but not removed here; the sweep in
        // ProcessDestroyed does that.
        Component* c = lateUpdaters_[i];
        // Only components that have had their first Update get LateUpdate.
        if (c != nullptr && c->started_ && c->active_ && !c->destroyed_) c->LateUpdate();
    }
}

void Scene::ProcessDestroyed() {
    if (!destroyPending_) return;
    destroyPending_ = false;
    // Deliver the last callbacks first, until no hook destroys anything more,
    // so that every OnDestroy still sees the other dying objects intact.
    for (int round = 0; round < 64; ++round) {
        // A hook at index 5 that destroys index 2 is behind the scan, so round two delivers to
        // index 2 and round three finds nothing and stops. The limit of 64 ends a chain that keeps
        // destroying more.
        bool delivered = false;
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!c.destroyed_ || c.finalized_) continue;
            // Marked before the hooks run, so each component gets its last callbacks once.
            c.finalized_ = true;
            delivered = true;
            if (c.active_) {
                c.active_ = false;
                c.OnDisable();
            }
            if (c.awoken_) c.OnDestroy();
            engine_.routines().StopAll(c);
        }
        if (!delivered) break;
    }
    // The raw pointers go first, because the predicate reads the components that the owning
    // containers free further down.
    std::erase_if(components_, [](const Component* c) { return c->destroyed_; });
    for (std::vector<Component*>* walk : {&starting_, &fixedUpdaters_, &updaters_, &lateUpdaters_}) {
        std::erase_if(*walk, [](const Component* c) { return c == nullptr || c->destroyed_; });
    }
    for (auto& o : objects_) {
        if (o->destroyed_) {
            Transform* parent = o->transform().parent();
            // A surviving parent must forget the dying child or it would keep a dangling pointer.
            // A dying parent needs no update.
            if (parent != nullptr && !parent->gameObject().destroyed_) parent->DetachChild(&o->transform());
        } else {
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
    // A hook may have destroyed something after its pass; the next frame picks it up.
    destroyPending_ = std::any_of(components_.begin(), components_.end(),
                                  [](const Component* c) { return c->destroyed_; });
}

void Scene::DestroyAll() {
    // Repeats because an OnDestroy hook may create new objects; eight rounds bound that.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->MarkDestroyed();
        ProcessDestroyed();
    }
}

void Scene::MoveObjectTo(GameObject& root, Scene& target) {
    std::vector<GameObject*> subtree;
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->gameObject());
        // The last child is popped first, so a root with children A and B moves as root, B, A.
        // Parent links inside the subtree are left untouched.
        for (Transform* child : t->children()) stack.push_back(child);
    }
    for (GameObject* object : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [&](const std::unique_ptr<GameObject>& o) { return o.get() == object; });
        if (it == objects_.end()) continue;
        target.objects_.push_back(std::move(*it));
        objects_.erase(it);
        object->scene_ = &target;
        for (auto& c : object->components_) {
            std::erase(components_, c.get());
            // A walk of this scene may be under way: leave a gap rather than shift it.
            for (std::vector<Component*>* walk : {&starting_, &fixedUpdaters_, &updaters_, &lateUpdaters_}) {
                std::replace(walk->begin(), walk->end(), c.get(), static_cast<Component*>(nullptr));
            }
            target.Register(*c);
        }
    }
}

}  // namespace sr
