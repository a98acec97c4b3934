// Shapes of the box, sphere, capsule and convex colliders.
#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConvexCollider.h"
#include "platform/physics/SphereCollider.h"

namespace sr {

namespace {
// Floor in metres for half extents and radii, so a zero size or scale still gives Bullet a shape
// with some extent.
constexpr float kMinimumSize = 1e-3f;
/// Convex hulls grow by their margin; a small one keeps them close to their points.
constexpr float kHullMargin = 0.01f;

// Compares signed values: (-3, 1, 2) gives 2.
float MaxComponent(const Vector3& v) { return std::max({v.x, v.y, v.z}); }

/// A hull of points (already in the target frame); its margin is kept inside the points' extent by the caller.
std::unique_ptr<btCollisionShape> Hull(const btVector3* points, int count) {
    auto hull = std::make_unique<btConvexHullShape>();
    // `false` puts off the bounding box update, which recalcLocalAabb then does once for all
    // points.
    for (int i = 0; i < count; ++i) hull->addPoint(points[i], false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    return hull;
}
}  // namespace

void BoxCollider::SetSize(const Vector3& size) {
    // Negative lengths become zero here; kMinimumSize is applied only when a shape is built, so
    // `size()` returns the value without that floor.
    size_ = glm::max(size, Vector3(0.0f));
    MarkShapeChanged();
}

std::shared_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    // btBoxShape takes half extents: an edge of 2 at scale 1.5 gives 1.5, an edge of 0 gives
    // 0.001.
    const Vector3 half = glm::max(size_ * scale * 0.5f, Vector3(kMinimumSize));
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShapeAt(const Vector3& scale, const btTransform& pose) const {
    // Corners pulled in by the hull's margin, so the rounded hull keeps the box's size.
    const Vector3 half = glm::max(size_ * scale * 0.5f - Vector3(kHullMargin), Vector3(kMinimumSize));
    // A 1 m edge puts its corners at 0.49 m and the margin brings the face back to 0.5 m. However
    // thin the box, a face stays at least 0.011 m from the centre.
    btVector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The three low bits of `i` pick the signs of x, y and z: 5 (binary 101) is the corner
        // (+x, -y, +z).
        corners[i] = pose * btVector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    }
    return Hull(corners, 8);
}

// No minimum here: a box with a zero edge has no volume, although its shape has some thickness.
float BoxCollider::Volume(const Vector3& scale) const {
    const Vector3 s = size_ * scale;
    return s.x * s.y * s.z;
}

void SphereCollider::SetRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    MarkShapeChanged();
}

std::shared_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    // A sphere cannot stretch, so the largest scale component counts: radius 0.5 at scale (1, 2,
    // 3) gives 1.5.
    return std::make_unique<btSphereShape>(std::max(radius_ * MaxComponent(scale), kMinimumSize));
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShapeAt(const Vector3& scale, const btTransform& pose) const {
    // Turning a sphere changes nothing, so only the pose's offset is used. btSphereShape is always
    // centred on its origin, hence a multi-sphere of one.
    const btVector3 centre = pose.getOrigin();
    const btScalar r = std::max(radius_ * MaxComponent(scale), kMinimumSize);
    return std::make_unique<btMultiSphereShape>(&centre, &r, 1);
}

float SphereCollider::Volume(const Vector3& scale) const {
    const float r = radius_ * MaxComponent(scale);
    return 4.0f / 3.0f * math::kPi * r * r * r;
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    // Only negative heights are stopped here; a height below two radii is dealt with in
    // CapsuleDimensions.
    height_ = std::max(height, 0.0f);
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
    direction_ = axis;
    MarkShapeChanged();
}

namespace {
/// Scaled radius and cylinder length (between the cap centres) of a capsule.
void CapsuleDimensions(float radius, float height, CapsuleCollider::Axis axis, const Vector3& scale, float& r,
                       float& length) {
    const int along = static_cast<int>(axis);
    const float alongScale = scale[along];
    // The two axes across the capsule, wrapping round: for Z (2) they are 0 and 1. The larger
    // scale wins, as the caps must stay round.
    const float acrossScale = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
    r = std::max(radius * acrossScale, kMinimumSize);
    // Radius 0.5 and height 2 along Y at scale (1, 3, 2) give r = 1 and length = 6 - 2 = 4. A
    // height shorter than both caps gives length 0, which leaves a sphere.
    length = std::max(height * alongScale - 2.0f * r, 0.0f);
}
}  // namespace

std::shared_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    float r = 0.0f, length = 0.0f;
    CapsuleDimensions(radius_, height_, direction_, scale, r, length);
    switch (direction_) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, length);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, length);
        // Bullet's plain btCapsuleShape already stands along Y, so this case leaves the switch for
        // the return below.
        case Axis::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, length);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShapeAt(const Vector3& scale, const btTransform& pose) const {
    float r = 0.0f, length = 0.0f;
    CapsuleDimensions(radius_, height_, direction_, scale, r, length);
    // Half the cylinder length along the capsule's axis; the two cap centres are this point and
    // its opposite, each moved by the pose. The multi-sphere shape is the convex hull of its
    // spheres, which for two equal ones is exactly a capsule.
    btVector3 axis(0, 0, 0);
    axis[static_cast<int>(direction_)] = 0.5f * length;
    const btVector3 centres[2] = {pose * axis, pose * -axis};
    const btScalar radii[2] = {r, r};
    return std::make_unique<btMultiSphereShape>(centres, radii, 2);
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    float r = 0.0f, length = 0.0f;
    CapsuleDimensions(radius_, height_, direction_, scale, r, length);
    // The cylinder plus one whole sphere made of the two caps, with pi r^2 taken out of both.
    return math::kPi * r * r * (length + 4.0f / 3.0f * r);
}

void ConvexCollider::SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    MarkShapeChanged();
}

std::shared_ptr<btCollisionShape> ConvexCollider::CreateShape(const Vector3& scale) const {
    // Fewer than four points cannot enclose a volume. SetPoints accepts any number, so the check
    // comes here and callers must expect null.
    if (points_.size() < 4) {
        Log::Errorf("ConvexCollider on '{}' has {} points; at least 4 are needed", gameObject().name(), points_.size());
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // Unlike the box's corners in CreateShapeAt, these points are not pulled in, so the surface
    // lies about a margin outside them.
    for (const Vector3& p : points_) hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    return hull;
}

std::unique_ptr<btCollisionShape> ConvexCollider::CreateShapeAt(const Vector3& scale, const btTransform& pose) const {
    // Null here without a message; CreateShape is the one that logs it.
    if (points_.size() < 4) return nullptr;
    std::vector<btVector3> moved;
    moved.reserve(points_.size());
    // Scale first, along the object's own axes, then the pose: the other way round a turned hull
    // would stretch along the wrong axes.
    for (const Vector3& p : points_) moved.push_back(pose * btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z));
    return Hull(moved.data(), static_cast<int>(moved.size()));
}

float ConvexCollider::Volume(const Vector3& scale) const {
    // The bounding box is close enough to spread a body's mass over its parts.
    if (points_.empty()) return 0.0f;
    // Starting from a real point and not from zero matters when the points lie to one side of the
    // origin: x from 2 to 3 must give an extent of 1, not 3.
    Vector3 lo = points_.front(), hi = points_.front();
    for (const Vector3& p : points_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vector3 extent = (hi - lo) * scale;
    return extent.x * extent.y * extent.z;
}

}  // namespace sr
