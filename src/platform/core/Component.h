#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Routine.h"

namespace sr {

class GameObject;
class Transform;
class Engine;
class Scene;
struct Collision;
class Collider;

/// Behaviour attached to a game object. The engine calls the hooks in this order:
/// `Awake` once when the object is first active in the hierarchy, `OnEnable`
/// each time the component becomes active (object active in hierarchy and
/// `enabled`), `Start` once before its first `FixedUpdate`/`Update`, then every
/// frame `Update` and `LateUpdate` and every physics step `FixedUpdate` while
/// active, `OnDisable` each time it becomes inactive, and `OnDestroy` at the end
/// of the frame in which it (or its object) was destroyed, if it had awoken.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }

    template <typename T>
    T* GetComponent() const;

    /// Starts a timed routine owned by this component. It runs at once up to its
    /// first wait. A name lets `StopRoutine` find it; routines also stop when the
    /// component is destroyed or its object becomes inactive.
    void StartRoutine(Routine routine, std::string_view name = {});
    /// Stops every routine of this component started under `name`.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Physics callbacks; the physics layer calls them on every component of the
    /// objects involved.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    /// The per-step and per-frame hooks a component type has its own body for.
    /// The scene walks only the components that have one (and those still
    /// waiting for `Start`), instead of calling empty hooks on every component.
    enum Hook : std::uint8_t {
        kFixedUpdateHook = 1u << 0,
        kUpdateHook = 1u << 1,
        kLateUpdateHook = 1u << 2,
        kEveryHook = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
    };
    /// The hooks `T` (or a base between it and `Component`) overrides.
    template <typename T>
    static constexpr std::uint8_t HooksOf();

private:
    friend class GameObject;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool active_ = false;  ///< OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
    bool finalized_ = false;  ///< OnDisable/OnDestroy of its destruction delivered
    std::uint8_t hooks_ = kEveryHook;  ///< see `HooksOf`
};

template <typename T>
constexpr std::uint8_t Component::HooksOf() {
    // A hook a type does not override names Component's own member, of Component's member type.
    using Plain = void (Component::*)();
    std::uint8_t hooks = 0;
    if (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) hooks |= kFixedUpdateHook;
    if (!std::is_same_v<decltype(&T::Update), Plain>) hooks |= kUpdateHook;
    if (!std::is_same_v<decltype(&T::LateUpdate), Plain>) hooks |= kLateUpdateHook;
    return hooks;
}

}  // namespace sr

// Components reach their object's API through this header.
#include "platform/core/GameObject.h"
