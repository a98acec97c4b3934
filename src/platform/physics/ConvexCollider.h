#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace sr {

/// The convex hull of a point cloud (car bodies, traffic car shells), in the
/// object's local frame, offset by `center`. Fewer than four points give no shape.
class ConvexCollider : public Collider {
public:
    const std::vector<Vector3>& points() const { return points_; }
    void SetPoints(std::vector<Vector3> points);

protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShapeAt(const Vector3& scale, const btTransform& pose) const override;

private:
    std::vector<Vector3> points_;
};

}  // namespace sr
