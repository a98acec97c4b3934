#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace sr {

class Engine;

/// The objects of one loaded scene (or of the kept-across-loads set). A scene
/// owns its objects and calls their components' per-frame and per-step hooks.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }

    /// Creates an active object, as a root or under `parent` (which must be in this scene).
    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);

    /// First live object with that name, or null.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> RootObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

    /// First active component of type T in the scene, or null.
    template <typename T>
    T* FindObjectOfType() const;
    template <typename T>
    std::vector<T*> FindObjectsOfType() const;
    /// Calls `visit(T&)` for every active component of type T in the order they
    /// were added, without allocating (per-frame systems such as drawing and the
    /// mixer walk the scene with it). Components added during the walk wait for the next one.
    template <typename T, typename Visitor>
    void ForEachObjectOfType(Visitor&& visit) const;
    /// True while `component` belongs to this scene, active or not (false once it is destroyed).
    bool Holds(const Component* component) const {
        for (const Component* c : components_) {
            if (c == component) return true;
        }
        return false;
    }

    // --- driven by the engine loop ---
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    /// Delivers OnDisable/OnDestroy to what was destroyed this frame and frees it.
    void ProcessDestroyed();
    /// Destroys every object now (scene unload or shutdown).
    void DestroyAll();

private:
    friend class GameObject;

    void Register(Component& component);
    /// Delivers Start the first time; false when the component should not run.
    static bool Runnable(Component& component);
    /// Walks `walk` (a subsequence of `components_`) in order: delivers Start to each
    /// active component not started yet, and calls `run` on the active ones whose type
    /// has `hook`. Drops the ones that are started and lack the hook: they never need
    /// that walk again. Components added during the walk wait for the next one.
    template <typename Run>
    static void Walk(std::vector<Component*>& walk, std::uint8_t hook, Run run);
    void MoveObjectTo(GameObject& root, Scene& target);
    void MarkPendingDestroy() { destroyPending_ = true; }

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  ///< update order: the order they were added
    // What each hook's walk visits, in update order: the components with that hook, and
    // every component not started yet (Start comes with the first walk that reaches
    // it, as if every component were walked). Null: moved to another scene.
    std::vector<Component*> starting_;       ///< not started yet (dropped lazily)
    std::vector<Component*> fixedUpdaters_;  ///< with FixedUpdate, or not started yet
    std::vector<Component*> updaters_;       ///< with Update, or not started yet
    std::vector<Component*> lateUpdaters_;   ///< with LateUpdate (never run before Start)
    bool destroyPending_ = false;
};

template <typename T>
T* Scene::FindObjectOfType() const {
    for (Component* c : components_) {
        if (auto* typed = dynamic_cast<T*>(c); typed != nullptr && c->isActiveAndEnabled()) return typed;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Scene::FindObjectsOfType() const {
    std::vector<T*> found;
    for (Component* c : components_) {
        if (auto* typed = dynamic_cast<T*>(c); typed != nullptr && c->isActiveAndEnabled()) found.push_back(typed);
    }
    return found;
}

template <typename T, typename Visitor>
void Scene::ForEachObjectOfType(Visitor&& visit) const {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (auto* typed = dynamic_cast<T*>(c); typed != nullptr && c->isActiveAndEnabled()) visit(*typed);
    }
}

}  // namespace sr
