#pragma once

#include "platform/physics/Collider.h"

namespace sr {

/// A capsule (a cylinder with hemispherical ends) around `center`.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius() const { return radius_; }  ///< metres, default 0.5
    void SetRadius(float radius);
    /// Total length end to end including both caps (metres, default 2); never
    /// shorter than two radii.
    float height() const { return height_; }
    void SetHeight(float height);
    Axis direction() const { return direction_; }  ///< the object axis along the capsule (default Y)
    void SetDirection(Axis axis);

protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShapeAt(const Vector3& scale, const btTransform& pose) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

}  // namespace sr
