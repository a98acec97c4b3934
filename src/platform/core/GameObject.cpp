/*
 * Runs the life of an object: components are attached, switched on and off with the hierarchy, and
 * finally marked for destruction. Three component flags gate the hooks: awoken_ lets Awake run
 * once, active_ pairs OnEnable with OnDisable, and destroyed_ keeps further activation hooks away.
 * Each flag is set before the hook it guards, so a hook that re-enters this code finds the step
 * already taken. Destroying only sets marks and notifies the scene, which processes them later in
 * the frame.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace sr {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (Transform* child : transform_.children()) child->gameObject().SetLayerRecursively(layer);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> owned, std::uint8_t hooks) {
    // Taken before the pointer is moved; it stays valid when components_ grows, because the
    // component itself does not move.
    Component& component = *owned;
    component.hooks_ = hooks;
    component.gameObject_ = this;
    components_.push_back(std::move(owned));
    scene_->Register(component);
    if (destroyed_) {
        // Added to an object already on its way out: it goes with it.
        component.destroyed_ = true;
        scene_->MarkPendingDestroy();
        return component;
    }
    if (activeInHierarchy_) {
        component.awoken_ = true;
        component.Awake();
        // Checked again because Awake may have disabled or destroyed the component, switched the
        // object off, or already caused OnEnable through a nested activation.
        if (component.enabled_ && !component.active_ && !component.destroyed_ && activeInHierarchy_) {
            component.active_ = true;
            component.OnEnable();
        }
    }
    return component;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyActivation();
}

void GameObject::RefreshHierarchyActivation() {
    const Transform* parent = transform_.parent();
    // Under an inactive parent, SetActive(true) changes activeSelf_ but leaves this false, so no
    // hook runs until the parent is activated.
    const bool nowActive = activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    if (nowActive != activeInHierarchy_) {
        activeInHierarchy_ = nowActive;
        ApplyActivation(nowActive);
    }
    // Children are refreshed by index: a hook may re-parent or add objects.
    for (std::size_t i = 0; i < transform_.children().size(); ++i) {
        transform_.children()[i]->gameObject().RefreshHierarchyActivation();
    }
}

void GameObject::ApplyActivation(bool nowActive) {
    if (destroyed_) return;
    // By index: Awake and OnEnable may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Refers to the component and not to its vector slot, which a hook could invalidate by
        // adding components.
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        if (nowActive) {
            if (!activeInHierarchy_) return;  // a hook deactivated the object again
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (c.enabled_ && !c.active_ && activeInHierarchy_) {
                c.active_ = true;
                c.OnEnable();
            }
        } else {
            if (c.active_) {
                c.active_ = false;
                c.OnDisable();
            }
            // Outside the active_ test, so routines of a disabled component stop as well.
            scene_->engine().routines().StopAll(c);
        }
    }
}

void GameObject::MarkDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    // GetComponent skips marked components, so lookups stop finding them at once although they
    // still exist.
    for (auto& c : components_) c->destroyed_ = true;
    for (Transform* child : transform_.children()) child->gameObject().MarkDestroyed();
    scene_->MarkPendingDestroy();
}

void GameObject::Destroy(GameObject& object) { object.MarkDestroyed(); }

void GameObject::Destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    component.gameObject().scene_->MarkPendingDestroy();
}

void GameObject::DontDestroyOnLoad(GameObject& object) {
    if (object.transform_.parent() != nullptr) {
        Log::Warningf("DontDestroyOnLoad: '{}' is not a root object; keeping its root instead", object.name_);
        Transform* root = &object.transform_;
        while (root->parent() != nullptr) root = root->parent();
        // Recurses once at most, since the root has no parent.
        DontDestroyOnLoad(root->gameObject());
        return;
    }
    Scene& persistent = object.scene_->engine().scenes().persistentScene();
    if (object.scene_ == &persistent) return;
    object.scene_->MoveObjectTo(object, persistent);
}

}  // namespace sr
