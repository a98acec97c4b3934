/*
 * Ties a wheel to its physics world and reads back the state that the world's step leaves in it.
 * Enabling registers the wheel; disabling, OnDestroy and the destructor each unregister it, but
 * only while world_ is set.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void WheelCollider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Find(engine())) world->Register(*this);
}

void WheelCollider::OnDisable() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void WheelCollider::OnDestroy() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold) {
    // Every wheel of the body shares the setting, as one vehicle.
    auto apply = [&](WheelCollider& wheel) {
        wheel.substepSpeedThreshold_ = std::max(speedThreshold, 0.0f);
        wheel.substepsBelow_ = std::clamp(stepsBelowThreshold, 1, 32);
        wheel.substepsAbove_ = std::clamp(stepsAboveThreshold, 1, 32);
    };
    apply(*this);
    // Until body_ is set, the parent search finds the body; with none, the setting stays on this
    // wheel alone.
    Rigidbody* body = body_ != nullptr ? body_ : gameObject().GetComponentInParent<Rigidbody>();
    if (body == nullptr) return;
    for (WheelCollider* wheel : body->gameObject().GetComponentsInChildren<WheelCollider>(true)) apply(*wheel);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Rigidbody* body = body_;
    const Vector3 up = body != nullptr ? body->transform().up() : t.up();
    const float travel = std::max(suspensionDistance, 0.0f);
    // With 0.3 m of travel and 0.1 m of compression, the centre hangs 0.2 m below the attachment
    // point.
    position = t.TransformPoint(center) - up * (travel - compression_);
    // The rightmost factor acts first: spin about the axle, then steering, then the object's
    // rotation, so the axle itself turns with the steering.
    rotation = t.rotation() * math::AngleAxis(steerAngle, math::kUp) *
               math::AngleAxis(spinAngle_ * math::kRad2Deg, math::kRight);
}

}  // namespace sr
