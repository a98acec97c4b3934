// Wheel suspension of the physics world: each wheel's ground ray, spring,
// damper and tyre forces, and the share of the body's mass each wheel carries.

#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelTyreSolver.h"

namespace sr {

namespace {

/// The spin angle brought back within one turn, as fmod does; an angle already within
/// it is fmod's own answer, so most steps need not call it.
float WrappedSpin(float angle) {
    constexpr float kTurn = 2.0f * math::kPi;
    return std::fabs(angle) < kTurn ? angle : std::fmod(angle, kTurn);
}

}  // namespace

// --- wheels ------------------------------------------------------------------

void PhysicsWorldImpl::ComputeSprungMasses(PhysicsObject& record) {
    Rigidbody& body = *record.body;
    const std::size_t n = record.wheels.size();
    const btTransform& frame = record.rigidBody()->getWorldTransform();
    const btTransform inverse = frame.inverse();
    // Wheel positions in the body's principal frame, relative to the centre of mass.
    double sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
    double xs[32], zs[32];
    const std::size_t used = std::min<std::size_t>(n, 32);
    for (std::size_t i = 0; i < used; ++i) {
        const btVector3 local = inverse * ToBt(record.wheels[i]->attachPoint_);
        // Project on the plane normal to the body's up, in object axes.
        const btVector3 inObject = record.localFrame.getBasis() * local;
        xs[i] = inObject.x();
        zs[i] = inObject.z();
        sx += xs[i];
        sz += zs[i];
        sxx += xs[i] * xs[i];
        sxz += xs[i] * zs[i];
        szz += zs[i] * zs[i];
    }
    const double mass = body.mass_;
    const double nn = static_cast<double>(used);
    // Smallest set of masses that sums to the body mass and balances about the centre of mass.
    const double a00 = nn, a01 = sx, a02 = sz, a11 = sxx, a12 = sxz, a22 = szz;
    const double det =
        a00 * (a11 * a22 - a12 * a12) - a01 * (a01 * a22 - a12 * a02) + a02 * (a01 * a12 - a11 * a02);
    const double scale = std::max(1.0, a11 * a22);
    double masses[32];
    double total = 0;
    if (used >= 3 && std::fabs(det) > 1e-9 * scale) {
        // Solve (A A^T) l = (M, 0, 0); m_i = l0 + l1 x_i + l2 z_i.
        const double c00 = a11 * a22 - a12 * a12;
        const double c01 = -(a01 * a22 - a12 * a02);
        const double c02 = a01 * a12 - a11 * a02;
        const double l0 = c00 * mass / det, l1 = c01 * mass / det, l2 = c02 * mass / det;
        for (std::size_t i = 0; i < used; ++i) {
            masses[i] = std::max(0.0, l0 + l1 * xs[i] + l2 * zs[i]);
            total += masses[i];
        }
    }
    for (std::size_t i = 0; i < used; ++i) {
        const double share = total > 0 ? masses[i] * mass / total : mass / nn;
        record.wheels[i]->sprungMass_ = static_cast<float>(share);
    }
}

/// What one wheel's step carries from its ground ray to the forces it leaves: the
/// suspension's answer and the frame of the contact, and the tyre's sub-steps.
struct PhysicsWorldImpl::WheelStep {
    bool touching = false;
    int substeps = 1;
    float compression = 0.0f;
    float load = 0.0f;
    Vector3 contact{0.0f}, comWorld{0.0f}, normal{0.0f}, forwardDir{0.0f}, sidewaysDir{0.0f};
    float forwardImpulse = 0.0f, sidewaysImpulse = 0.0f;  ///< summed over the sub-steps (N s)
};

void PhysicsWorldImpl::UpdateWheels(float dt) {
    constexpr std::size_t kMost = WheelTyreSolver::kMostTogether;
    for (auto& owned : objects) {
        PhysicsObject& record = *owned;
        if (record.removed || record.kind != PhysicsObject::Kind::Body || record.wheels.empty()) continue;
        // The wheels only push the body; nothing moves until the step, so the body's
        // axes and the wheels' attachment points hold for every wheel, and all of one
        // car's suspension rays can be cast together before any wheel is solved.
        const Vector3 up = record.body->gameObject().transform().up();
        for (WheelCollider* wheel : record.wheels) wheel->attachPoint_ = wheel->transform().TransformPoint(wheel->center);
        ComputeSprungMasses(record);
        const Vector3 velocity = FromBt(record.rigidBody()->getLinearVelocity());
        wheelRays.clear();
        for (WheelCollider* wheel : record.wheels) wheelRays.push_back(GroundRayOf(*wheel, up));
        wheelHits.resize(wheelRays.size());
        owner.RaycastGroup(wheelRays, wheelHits, record.body);

        // The tyres of all the wheels are solved side by side, and only then do their forces
        // go on the body, in the wheels' order as ever: a force only adds to the body's sum,
        // which no wheel reads. Not so for wheels standing on another body (its speed under
        // them is read, and each pushes it back), nor for wheels sub-stepped differently:
        // those are stepped one whole wheel after another.
        const std::size_t count = record.wheels.size();
        std::array<WheelStep, kMost> steps;
        std::array<WheelTyreSolver::Input, kMost> inputs;
        std::array<WheelTyreSolver::Output, kMost> outputs;
        bool together = count <= kMost;
        for (std::size_t i = 0; i < count && together; ++i) together = wheelHits[i].rigidbody == nullptr;
        const std::size_t group = together ? count : 1;
        for (std::size_t first = 0; first < count; first += group) {
            const std::size_t n = std::min(group, count - first);
            for (std::size_t i = 0; i < n; ++i)
                BeginWheel(*record.wheels[first + i], record, dt, velocity, up, wheelHits[first + i], steps[i],
                           inputs[i]);
            bool sameSubsteps = true;
            for (std::size_t i = 1; i < n; ++i) sameSubsteps = sameSubsteps && steps[i].substeps == steps[0].substeps;
            if (sameSubsteps) {
                SolveTyres(std::span(steps).first(n), std::span(inputs).first(n), std::span(outputs).first(n));
            } else {
                for (std::size_t i = 0; i < n; ++i)
                    SolveTyres(std::span(steps).subspan(i, 1), std::span(inputs).subspan(i, 1),
                               std::span(outputs).subspan(i, 1));
            }
            for (std::size_t i = 0; i < n; ++i)
                EndWheel(*record.wheels[first + i], record, dt, up, wheelHits[first + i], steps[i], outputs[i]);
        }
        record.clearOfRoad = StandsClearOfRoad(record, dt);
    }
}

bool PhysicsWorldImpl::StandsClearOfRoad(const PhysicsObject& record, float dt) const {
    // m beyond the distance at which Bullet starts keeping contacts for the body (its
    // contact breaking threshold), for the road bending under the car.
    constexpr float kClearanceSlack = 0.01f;
    const btRigidBody* rigid = record.rigidBody();
    if (rigid == nullptr || !record.dynamic || record.wheels.empty()) return false;
    for (const WheelCollider* wheel : record.wheels) {
        if (!wheel->grounded_ || wheel->hit_.collider == nullptr) return false;
        // Only on the road itself: a wheel on anything else (a car, a wall) says nothing of it.
        if (wheel->hit_.collider->gameObject().layer() != PhysicsLayers::kRoad) return false;
    }
    const btTransform& pose = rigid->getWorldTransform();
    btVector3 low, high;
    rigid->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    const float fall = std::max(0.0f, -rigid->getLinearVelocity().dot(ToBt(record.wheels.front()->hit_.normal))) * dt;
    // A contact is kept within the threshold; beyond it and what the body can fall in a
    // step (twice over, for the speed it gains), the body cannot reach the road.
    const float threshold = rigid->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold);
    const float needed = threshold + kClearanceSlack + 2.0f * fall;
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 local((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                              (corner & 4) ? high.z() : low.z());
        const Vector3 point = FromBt(pose * local);
        // Height above the ground under every wheel, the least of them.
        for (const WheelCollider* wheel : record.wheels) {
            if (glm::dot(point - wheel->hit_.point, wheel->hit_.normal) < needed) return false;
        }
    }
    return true;
}

PhysicsWorld::GroupRay PhysicsWorldImpl::GroundRayOf(WheelCollider& wheel, const Vector3& up) const {
    const float radius = std::max(wheel.radius, 1e-3f);
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    wheel.groundMask_ = owner.CollisionMask(wheel.gameObject().layer());
    PhysicsWorld::GroupRay ray;
    ray.origin = wheel.attachPoint_ + up * radius;
    ray.direction = -up;
    ray.maxDistance = travel + 2.0f * radius;
    ray.layerMask = wheel.groundMask_;
    return ray;
}

void PhysicsWorldImpl::BeginWheel(WheelCollider& wheel, PhysicsObject& record, float dt, const Vector3& bodyVelocity,
                                  const Vector3& up, const RaycastHit& ground, WheelStep& step,
                                  WheelTyreSolver::Input& in) {
    Rigidbody& body = *record.body;
    btRigidBody* rigid = record.rigidBody();
    const Transform& wheelTransform = wheel.transform();
    const float radius = std::max(wheel.radius, 1e-3f);
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    step = WheelStep{};
    step.touching = ground.collider != nullptr;

    const Quaternion steer = wheelTransform.rotation() * math::AngleAxis(wheel.steerAngle, math::kUp);
    const Vector3 heading = steer * math::kForward;
    const float inertia = std::max(0.5f * wheel.mass * radius * radius, 1e-4f);

    in = WheelTyreSolver::Input{};
    in.radius = radius;
    in.inertia = inertia;
    in.motorTorque = wheel.motorTorque;
    in.brakeTorque = std::max(wheel.brakeTorque, 0.0f);
    in.dampingRate = wheel.wheelDampingRate;
    in.forward = wheel.forwardFriction;
    in.sideways = wheel.sidewaysFriction;
    in.angularVelocity = wheel.angularVelocity_;

    const float speed = glm::length(bodyVelocity);
    step.substeps =
        std::clamp(speed < wheel.substepSpeedThreshold_ ? wheel.substepsBelow_ : wheel.substepsAbove_, 1, 32);
    in.dt = dt / static_cast<float>(step.substeps);
    if (!step.touching) {
        in.grounded = false;
        in.load = 0.0f;
        return;
    }

    const float extension = std::clamp(ground.distance - 2.0f * radius, 0.0f, travel);
    step.compression = travel - extension;
    step.contact = ground.point;
    step.comWorld = FromBt(rigid->getCenterOfMassPosition());
    Vector3 contactVelocity = FromBt(rigid->getVelocityInLocalPoint(ToBt(step.contact - step.comWorld)));
    if (ground.rigidbody != nullptr) contactVelocity -= ground.rigidbody->GetPointVelocity(step.contact);

    // How fast the ray shortens: motion towards the ground plane, seen along the
    // suspension axis (sliding along a flat road with a tilted body is not compression).
    const float facing = std::max(glm::dot(up, ground.normal), 0.1f);
    const float compressionSpeed = -glm::dot(contactVelocity, ground.normal) / facing;
    const float gravity = body.useGravity_ ? glm::length(owner.gravity()) : 0.0f;
    const SuspensionSpring& spring = wheel.suspensionSpring;
    float load = wheel.sprungMass_ * gravity +
                 spring.spring * (step.compression - spring.targetPosition * travel) +
                 spring.damper * compressionSpeed;
    step.load = std::max(load, 0.0f);

    step.normal = ground.normal;
    const Vector3& normal = step.normal;
    Vector3 forwardDir = heading - normal * glm::dot(normal, heading);
    step.forwardDir = glm::length(forwardDir) > 1e-6f ? glm::normalize(forwardDir) : heading;
    step.sidewaysDir = glm::cross(normal, step.forwardDir);

    in.grounded = true;
    in.load = step.load;
    in.forwardSpeed = glm::dot(contactVelocity, step.forwardDir);
    in.sidewaysSpeed = glm::dot(contactVelocity, step.sidewaysDir);
    in.inverseMass = body.isKinematic_ ? 0.0f : 1.0f / std::max(wheel.sprungMass_, 0.05f * body.mass_);
}

void PhysicsWorldImpl::SolveTyres(std::span<WheelStep> steps, std::span<WheelTyreSolver::Input> inputs,
                                  std::span<WheelTyreSolver::Output> outputs) {
    // Every wheel given has the same number of sub-steps; each carries its spin and its
    // contact speeds from one sub-step into the next.
    for (int sub = 0; sub < steps.front().substeps; ++sub) {
        WheelTyreSolver::StepTogether(inputs, outputs);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            WheelStep& step = steps[i];
            WheelTyreSolver::Input& in = inputs[i];
            const WheelTyreSolver::Output& out = outputs[i];
            in.angularVelocity = out.angularVelocity;
            if (!step.touching) continue;
            step.forwardImpulse += out.forwardForce * in.dt;
            step.sidewaysImpulse += out.sidewaysForce * in.dt;
            in.forwardSpeed = out.forwardSpeed;
            in.sidewaysSpeed = out.sidewaysSpeed;
        }
    }
}

void PhysicsWorldImpl::EndWheel(WheelCollider& wheel, PhysicsObject& record, float dt, const Vector3& up,
                                const RaycastHit& ground, const WheelStep& step, const WheelTyreSolver::Output& out) {
    if (!step.touching) {
        wheel.angularVelocity_ = out.angularVelocity;
        wheel.compression_ = 0.0f;
        wheel.grounded_ = false;
        wheel.hit_ = WheelHit{};
        wheel.spinAngle_ = WrappedSpin(wheel.spinAngle_ + wheel.angularVelocity_ * dt);
        return;
    }
    Rigidbody& body = *record.body;
    btRigidBody* rigid = record.rigidBody();
    const float forwardForce = step.forwardImpulse / dt;
    const float sidewaysForce = step.sidewaysImpulse / dt;

    if (!body.isKinematic_) {
        const Vector3 force = up * step.load + step.forwardDir * forwardForce + step.sidewaysDir * sidewaysForce;
        const Vector3 at = step.contact + up * wheel.forceAppPointDistance;
        rigid->applyForce(ToBt(force), ToBt(at - step.comWorld));
        if (ground.rigidbody != nullptr && !ground.rigidbody->isKinematic()) {
            ground.rigidbody->AddForceAtPosition(-force, step.contact);
        }
    }

    wheel.angularVelocity_ = out.angularVelocity;
    wheel.compression_ = step.compression;
    wheel.grounded_ = true;
    wheel.hit_.point = step.contact;
    wheel.hit_.normal = step.normal;
    wheel.hit_.forwardDir = step.forwardDir;
    wheel.hit_.sidewaysDir = step.sidewaysDir;
    wheel.hit_.force = step.load;
    wheel.hit_.forwardSlip = out.forwardSlip;
    wheel.hit_.sidewaysSlip = out.sidewaysSlip;
    wheel.hit_.forwardForce = forwardForce;
    wheel.hit_.sidewaysForce = sidewaysForce;
    wheel.hit_.collider = ground.collider;
    wheel.spinAngle_ = WrappedSpin(wheel.spinAngle_ + wheel.angularVelocity_ * dt);
}

}  // namespace sr
