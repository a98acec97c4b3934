#pragma once

#include <array>

#include "PhysicsTestScene.h"
#include "platform/physics/WheelCollider.h"

namespace sr::testing {

/// A 1200 kg car-like body: a 1.8 x 0.5 x 4.2 m box on four wheels at
/// (+-0.8, 0, +-1.3) m, radius 0.35 m, 0.3 m of travel. With the body's origin
/// 0.5 m above flat ground the wheels rest at half travel and the box clears the road.
struct TestChassis {
    static constexpr float kMass = 1200.0f;
    static constexpr float kRestHeight = 0.5f;

    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};  ///< front left, front right, rear left, rear right

    TestChassis(PhysicsTestScene& s, const char* name, const Vector3& position, int layer = 0) {
        GameObject& root = s.Object(name, position, layer);
        GameObject& shell = s.Object("Shell", Vector3(0.0f), layer, &root);
        shell.transform().SetLocalPosition({0.0f, 0.3f, 0.0f});
        shell.AddComponent<BoxCollider>().SetSize({1.8f, 0.5f, 4.2f});
        body = &root.AddComponent<Rigidbody>();
        body->SetMass(kMass);
        body->SetAngularDrag(0.0f);
        const Vector3 corners[4] = {{-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = s.Object(names[i], Vector3(0.0f), layer, &root);
            w.transform().SetLocalPosition(corners[i]);
            wheels[static_cast<std::size_t>(i)] = &w.AddComponent<WheelCollider>();
        }
    }

    WheelCollider& frontLeft() { return *wheels[0]; }
    WheelCollider& frontRight() { return *wheels[1]; }
    WheelCollider& rearLeft() { return *wheels[2]; }
    WheelCollider& rearRight() { return *wheels[3]; }

    float forwardSpeed() const { return glm::dot(body->velocity(), body->transform().forward()); }

    void SetMotor(float rearTorque) {
        rearLeft().motorTorque = rearTorque;
        rearRight().motorTorque = rearTorque;
    }
    void SetBrake(float torque) {
        for (WheelCollider* w : wheels) w->brakeTorque = torque;
    }
};

}  // namespace sr::testing
