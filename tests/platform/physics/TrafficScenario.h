#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "TestChassis.h"

namespace sr::testing {

/// Two chassis and twenty kinematic "traffic" boxes on a 4 km road, driven by a
/// fixed script: the cars accelerate and weave, the traffic moves along its
/// lanes, and the second car runs into the box ahead of it. `Restart` puts
/// everything back, so the same lap can be driven again. Used to check
/// determinism and that steady stepping allocates nothing.
struct TrafficScenario {
    PhysicsTestScene s;
    TestChassis player{s, "Player", {-2.0f, TestChassis::kRestHeight, -1900.0f}, PhysicsLayers::kCars};
    TestChassis bot{s, "Bot", {2.0f, TestChassis::kRestHeight, -1870.0f}, PhysicsLayers::kSeeThroughCarVisuals};
    std::array<Rigidbody*, 20> traffic{};
    std::array<Vector3, 20> trafficStart{};
    int step = 0;
    int mostContactPairs = 0;

    TrafficScenario() {
        s.FlatRoad(4000.0f, 16.0f, 10.0f, PhysicsLayers::kRoad);
        for (int i = 0; i < 20; ++i) {
            const float lane = -6.0f + 4.0f * static_cast<float>(i % 4);
            trafficStart[static_cast<std::size_t>(i)] = {lane, 0.8f, -1870.0f + 15.0f * static_cast<float>(i)};
            Rigidbody& box = s.DynamicBox("Traffic", trafficStart[static_cast<std::size_t>(i)], {1.8f, 1.5f, 4.5f},
                                          1300.0f, PhysicsLayers::kTraffic);
            box.SetIsKinematic(true);
            traffic[static_cast<std::size_t>(i)] = &box;
        }
    }

    void Advance(int steps) {
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(step) * PhysicsTestScene::kDt;
            player.SetMotor(800.0f);
            player.frontLeft().steerAngle = player.frontRight().steerAngle = 6.0f * std::sin(0.7f * t);
            bot.SetMotor(1200.0f);
            for (std::size_t k = 0; k < traffic.size(); ++k) {
                const float speed = 4.0f + static_cast<float>(k % 5);
                traffic[k]->MovePosition(trafficStart[k] + Vector3(0.0f, 0.0f, speed * t));
            }
            s.Step();
            ++step;
            mostContactPairs = std::max(mostContactPairs, s.world.lastStepStats().contactPairs);
        }
    }

    void Restart() {
        step = 0;
        mostContactPairs = 0;
        for (TestChassis* car : {&player, &bot}) {
            const Vector3 start = car == &player ? Vector3(-2.0f, TestChassis::kRestHeight, -1900.0f)
                                                 : Vector3(2.0f, TestChassis::kRestHeight, -1870.0f);
            car->body->transform().SetPositionAndRotation(start, Quaternion(1, 0, 0, 0));
            car->body->SetVelocity(Vector3(0.0f));
            car->body->SetAngularVelocity(Vector3(0.0f));
        }
        for (std::size_t k = 0; k < traffic.size(); ++k) traffic[k]->transform().SetPosition(trafficStart[k]);
    }
};

}  // namespace sr::testing
