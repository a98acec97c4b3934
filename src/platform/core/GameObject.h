#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace sr {

class Component;
class Scene;

/// A named thing in a scene: a transform, a tag, a layer, an active flag and the
/// components it owns. Objects are created by their scene (`Scene::CreateGameObject`)
/// and destroyed at the end of the frame (`Destroy`).
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    /// Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates this object; descendants follow in the hierarchy
    /// and their components get `OnEnable` / `OnDisable` as their state changes.
    void SetActive(bool active);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    /// Searches this object, then its descendants depth-first; inactive ones
    /// only when `includeInactive`.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Searches this object, then its parents.
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isDestroyed() const { return destroyed_; }

    /// Destroys the object and its descendants at the end of the frame.
    static void Destroy(GameObject& object);
    /// Destroys one component at the end of the frame.
    static void Destroy(Component& component);
    /// Keeps a root object (and its descendants) alive across scene loads.
    static void DontDestroyOnLoad(GameObject& object);

private:
    friend class Transform;
    friend class Scene;
    friend class Component;

    Component& AttachComponent(std::unique_ptr<Component> component, std::uint8_t hooks);
    void RefreshHierarchyActivation();
    void ApplyActivation(bool nowActive);
    void MarkDestroyed();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from sr::Component");
    return static_cast<T&>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), Component::HooksOf<T>()));
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->isDestroyed()) return typed;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->isDestroyed()) found.push_back(typed);
    }
    return found;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children()) {
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy_) return found;
    for (T* own : GetComponents<T>()) found.push_back(own);
    for (Transform* child : transform_.children()) {
        for (T* deeper : child->gameObject().GetComponentsInChildren<T>(includeInactive)) found.push_back(deeper);
    }
    return found;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

/// Shows or hides an optional object (`SetActive` on it); nothing when it is null.
inline void SetActiveIfPresent(GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

}  // namespace sr
