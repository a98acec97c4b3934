#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace sr {
Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject& Scene::CreateGameObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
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

void Scene::Register(Component& component) { components_.push_back(&component); }

bool Scene::Runnable(Component& c) {
    if (!c.active_ || c.destroyed_) return false;
    if (!c.started_) {
        c.started_ = true;
        c.Start();
    }
    return c.active_ && !c.destroyed_;
}

void Scene::RunPendingStarts() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) Runnable(*components_[i]);
}

void Scene::RunFixedUpdate() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *components_[i];
        if (Runnable(c)) c.FixedUpdate();
    }
}

void Scene::RunUpdate() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *components_[i];
        if (Runnable(c)) c.Update();
    }
}

void Scene::RunLateUpdate() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *components_[i];
        // Only components that have had their first Update get LateUpdate.
        if (c.started_ && c.active_ && !c.destroyed_) c.LateUpdate();
    }
}

void Scene::ProcessDestroyed() {
    if (!destroyPending_) return;
    destroyPending_ = false;
    // Deliver the last callbacks first, until no hook destroys anything more,
    // so that every OnDestroy still sees the other dying objects intact.
    for (int round = 0; round < 64; ++round) {
        bool delivered = false;
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!c.destroyed_ || c.finalized_) continue;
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
    std::erase_if(components_, [](const Component* c) { return c->destroyed_; });
    for (auto& o : objects_) {
        if (o->destroyed_) {
            Transform* parent = o->transform().parent();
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
            target.components_.push_back(c.get());
        }
    }
}

}  // namespace sr
