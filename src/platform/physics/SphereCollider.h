#pragma once

#include "platform/physics/Collider.h"

namespace sr {

/// A sphere around `center`. Under a non-uniform scale the largest axis scale applies.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }  ///< metres, default 0.5
    void SetRadius(float radius);

protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShapeAt(const Vector3& scale, const btTransform& pose) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace sr
