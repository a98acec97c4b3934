/*
 * Gives physics tests an engine, a world and short calls that fill the active scene. The box and
 * road helpers build on Object and return the component a test is likely to adjust or compare with
 * hits. After setting up or moving objects, a test calls Step to advance the world in fixed steps
 * of 20 ms.
 */
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr::testing {

/// An engine with a physics world and helpers to build small scenes.
struct PhysicsTestScene {
    static constexpr float kDt = 0.02f;

    // The world is constructed from the engine, so engine has to be declared first.
    Engine engine;
    PhysicsWorld world{engine};

    Scene& scene() { return engine.scenes().activeScene(); }

    /// An object at `position` (local to `parent` when there is one).
    GameObject& Object(const char* name, const Vector3& position, int layer = 0, GameObject* parent = nullptr) {
        GameObject& object = scene().CreateGameObject(name, parent);
        object.transform().SetLocalPosition(position);
        object.SetLayer(layer);
        return object;
    }

    // Without a Rigidbody the box stays static. The size is the full edge length: a box 2 m deep
    // at z 10 has its near face at z 9.
    BoxCollider& StaticBox(const char* name, const Vector3& position, const Vector3& size, int layer = 0) {
        auto& box = Object(name, position, layer).AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }

    Rigidbody& DynamicBox(const char* name, const Vector3& position, const Vector3& size, float mass, int layer = 0) {
        GameObject& object = Object(name, position, layer);
        object.AddComponent<BoxCollider>().SetSize(size);
        auto& body = object.AddComponent<Rigidbody>();
        body.SetMass(mass);
        return body;
    }

    /// A flat road of `length` metres along +Z, `width` wide, top at y = 0, as a triangle mesh.
    MeshCollider& FlatRoad(float length, float width, float segment = 10.0f, int layer = 0) {
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> indices;
        // The division is cut to whole segments: 60 m in steps of 5 gives 13 rows from z -30 to
        // 30, while 25 m in steps of 10 gives 3 rows and ends at z 7.5.
        const int rows = static_cast<int>(length / segment) + 1;
        for (int i = 0; i < rows; ++i) {
            const float z = -0.5f * length + segment * static_cast<float>(i);
            vertices.push_back({-0.5f * width, 0.0f, z});
            vertices.push_back({0.5f * width, 0.0f, z});
        }
        for (int i = 0; i + 1 < rows; ++i) {
            const auto a = static_cast<std::uint32_t>(2 * i);
            // Both triangles are wound so that their normals point up, along +Y.
            indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
        auto& mesh = Object("Road", Vector3(0.0f), layer).AddComponent<MeshCollider>();
        mesh.SetMesh(std::move(vertices), std::move(indices));
        return mesh;
    }

    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) world.Step(kDt);
    }
};

}  // namespace sr::testing
