#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

class GameObject;

/// Position, rotation and scale of a game object, local to its parent.
/// World values are composed on demand by walking up the parents.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* GetChild(int index) const;
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Position among the parent's children (0 for a root).
    int GetSiblingIndex() const;
    /// Moves this transform to `index` among its parent's children (clamped);
    /// the UI draws later siblings in front.
    void SetSiblingIndex(int index);
    /// Direct or deeper child with that object name, or null.
    Transform* Find(std::string_view name) const;

    /// Re-parents this transform (null makes it a root). With `worldPositionStays`
    /// the world pose is kept; otherwise the local pose is kept. Parents must
    /// live in the same scene; a cycle is refused.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        ++changeCount_;
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        ++changeCount_;
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        ++changeCount_;
    }
    /// Local Euler angles in degrees (see math::Euler for the order).
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& worldPosition);
    void SetRotation(const Quaternion& worldRotation);
    void SetPositionAndRotation(const Vector3& worldPosition, const Quaternion& worldRotation);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);

    Vector3 forward() const;  ///< world +Z of this transform
    Vector3 right() const;    ///< world +X
    Vector3 up() const;       ///< world +Y

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 TransformDirection(const Vector3& localDirection) const;  ///< rotation only
    Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
    Vector3 TransformVector(const Vector3& localVector) const;  ///< rotation and scale

    void Translate(const Vector3& worldOffset) { SetPosition(position() + worldOffset); }
    void Rotate(const Quaternion& localDelta) { SetLocalRotation(localRotation_ * localDelta); }
    bool IsChildOf(const Transform& other) const;

    /// A number that grows whenever this transform's local pose or parent, or that of
    /// any parent, is set, and otherwise stays the same: the world pose can only have
    /// changed when it differs from an earlier reading. Walking the parents is much
    /// cheaper than composing their poses, which matters for thousands of static pieces.
    std::uint64_t hierarchyChangeCount() const;

private:
    friend class GameObject;
    friend class Scene;
    void DetachChild(Transform* child);

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    std::uint64_t changeCount_ = 0;  // only ever grows, so sums along a parent chain never repeat
};

}  // namespace sr
