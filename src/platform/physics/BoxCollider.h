#pragma once

#include "platform/physics/Collider.h"

namespace sr {

/// An oriented box around `center`.
class BoxCollider : public Collider {
public:
    /// Full edge lengths along the object's x, y and z axes (metres, default 1 m cube).
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShapeAt(const Vector3& scale, const btTransform& pose) const override;

private:
    Vector3 size_{1.0f};
};

}  // namespace sr
