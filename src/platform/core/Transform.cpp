/*
 * Stores a local pose per node and derives world values by recursing through the parents, with no
 * cached matrices. World setters convert their input into the parent's space and store it as a
 * local value. Each pose or parent change raises a counter, which hierarchyChangeCount sums up the
 * chain so that callers can detect a possibly moved object cheaply. SetParent also keeps the child
 * lists in step with the parent pointers.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"

namespace sr {

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Checks all direct children before going deeper, so a direct child wins over a grandchild of the
// same name. Below that the search finishes one child's subtree before the next.
Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : children_) {
        if (child->gameObject().name() == name) return child;
    }
    for (Transform* child : children_) {
        if (Transform* found = child->Find(name)) return found;
    }
    return nullptr;
}

// A transform counts as a child of itself, which is how SetParent also refuses making it its own
// parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::DetachChild(Transform* child) { std::erase(children_, child); }

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    // Removed before clamping, so the index counts the remaining siblings: moving A to 2 in A, B,
    // C, D gives B, C, A, D, and an index of 99 becomes 3.
    std::erase(siblings, this);
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent != nullptr && newParent->IsChildOf(*this)) {
        Log::Errorf("SetParent: '{}' cannot become a child of its own descendant '{}'", owner_.name(),
                    newParent->owner_.name());
        return;
    }
    if (newParent != nullptr && newParent->owner_.scene() != owner_.scene()) {
        Log::Errorf("SetParent: '{}' and '{}' are in different scenes", owner_.name(),
                    newParent->owner_.name());
        return;
    }
    // The world pose has to be read while the old parent is still linked.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    if (parent_ != nullptr) parent_->DetachChild(this);
    // Carrying the old parents' count over keeps this chain's sum growing whatever the new parents hold.
    changeCount_ += 1 + (parent_ != nullptr ? parent_->hierarchyChangeCount() : 0);
    // Assigned only after the old chain's count was read. With an own count of 3 and an old chain
    // at 5, the sum was 8; the own count becomes 9, so even a new parent at 0 gives a larger sum.
    parent_ = newParent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    // Only position and rotation are restored. The local scale is kept, so the world size changes
    // if the new parents are scaled differently.
    if (worldPositionStays) SetPositionAndRotation(worldPos, worldRot);
    // Runs last, once the links are final, as activation depends on the new parents.
    owner_.RefreshHierarchyActivation();
}

Vector3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = math::Euler(degrees);
    ++changeCount_;
}

std::uint64_t Transform::hierarchyChangeCount() const {
    std::uint64_t sum = 0;
    for (const Transform* t = this; t != nullptr; t = t->parent_) sum += t->changeCount_;
    return sum;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, then rotation, then translation, the same order as
    // TransformPoint.
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(Matrix4x4(1.0f), localScale_);
    return parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    // Normalizing stops rounding errors from building up along a deep chain.
    return parent_ != nullptr ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// Multiplies the scales per axis and ignores rotations, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& worldPosition) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    ++changeCount_;
}

void Transform::SetRotation(const Quaternion& worldRotation) {
    const Quaternion q = glm::normalize(worldRotation);
    // The parent's rotation is undone on the left because rotation() multiplies parent by local.
    localRotation_ = parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    ++changeCount_;
}

void Transform::SetPositionAndRotation(const Vector3& worldPosition, const Quaternion& worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

Vector3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }

Vector3 Transform::forward() const { return rotation() * math::kForward; }
Vector3 Transform::right() const { return rotation() * math::kRight; }
Vector3 Transform::up() const { return rotation() * math::kUp; }

// With position (1,0,0), no rotation and scale 2, the point (1,0,0) becomes (3,0,0) in the
// parent's space, and the recursion carries it on to the world.
Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    Vector3 p = localPosition_ + localRotation_ * (localScale_ * localPoint);
    return parent_ != nullptr ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    // The outermost parent is undone first, then each level down to this one, the reverse of
    // TransformPoint.
    Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
    Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has no inverse, so it yields 0 instead of dividing by zero.
    return {localScale_.x != 0.0f ? unrotated.x / localScale_.x : 0.0f,
            localScale_.y != 0.0f ? unrotated.y / localScale_.y : 0.0f,
            localScale_.z != 0.0f ? unrotated.z / localScale_.z : 0.0f};
}

Vector3 Transform::TransformDirection(const Vector3& localDirection) const {
    return rotation() * localDirection;
}

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const {
    return glm::inverse(rotation()) * worldDirection;
}

// Leaves out the positions, so it suits offsets; unlike TransformDirection, the scales change the
// length.
Vector3 Transform::TransformVector(const Vector3& localVector) const {
    Vector3 v = localRotation_ * (localScale_ * localVector);
    return parent_ != nullptr ? parent_->TransformVector(v) : v;
}

}  // namespace sr
