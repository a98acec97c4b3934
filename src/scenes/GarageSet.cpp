/*
 * Assembles the garage out of procedural meshes, lights and one collider, all hung under a single
 * root object. Build runs three steps in turn, lighting, room and turntable, and each adds its own
 * children to that root. Drawn pieces carry a mesh and material but no collider, so the physical
 * floor is a separate slab laid under the visible one. The turntable step also makes an empty
 * object on the disc that marks where the car goes, and that is what the caller gets back.
 */
#include "scenes/GarageSet.h"

#include <cmath>
#include <memory>

#include "camera/CamRotator.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderEnvironment.h"

namespace sr {
namespace {

// Copies the material, so every field has to be set before the call: a later edit to the local one
// does not reach the drawn objects. Pieces given the same result share one material.
std::shared_ptr<Material> Shared(const Material& m) { return std::make_shared<Material>(m); }

// Position and rotation are local to the parent. The default quaternion is the identity, with w
// first.
GameObject& Drawn(Scene& scene, GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, const Vector3& position,
                  const Quaternion& rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f)) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalRotation(rotation);
    object.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return object;
}

void BuildLighting(Scene& scene, GameObject& root) {
    // Starts from the night preset, so a field not set below keeps its night value.
    EnvironmentSettings settings = EnvironmentSettings::Night();
    settings.skyZenith = Vector3(0.05f, 0.055f, 0.07f);
    settings.skyHorizon = Vector3(0.09f, 0.095f, 0.11f);
    settings.groundColor = Vector3(0.05f);
    settings.ambientSky = Vector3(0.3f, 0.32f, 0.38f);
    settings.ambientGround = Vector3(0.12f, 0.11f, 0.1f);
    settings.fogDensity = 0.0f;
    settings.starBrightness = 0.0f;
    settings.exposure = 1.1f;
    scene.CreateGameObject("Environment", &root).AddComponent<RenderEnvironment>(settings);

    // A soft key light from high up front-left: it models the body and drops the car's shadow on the floor.
    GameObject& key = scene.CreateGameObject("KeyLight", &root);
    key.transform().SetLocalRotation(math::LookRotation(Vector3(0.35f, -1.0f, 0.25f)));
    Light& sun = key.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.color = Vector3(1.0f, 0.97f, 0.92f);
    sun.intensity = 0.7f;

    // Warm lamps in a ring over the turntable and two cool fills at the sides.
    for (int i = 0; i < 4; ++i) {
        // The quarter turns start at 45 degrees, giving 45, 135, 225 and 315. With a radius of 3.2
        // m the lamps stand at about ±2.26 m on x and z, 5.3 m up, inside the disc's edge.
        const float a = math::kPi * 0.5f * static_cast<float>(i) + math::kPi * 0.25f;
        GameObject& lamp = scene.CreateGameObject("TurntableLamp", &root);
        lamp.transform().SetLocalPosition(Vector3(std::cos(a) * 3.2f, GarageSet::kRoomHeight - 1.2f, std::sin(a) * 3.2f));
        Light& light = lamp.AddComponent<Light>();
        light.type = LightType::Point;
        light.color = Vector3(1.0f, 0.9f, 0.78f);
        light.intensity = 14.0f;
        light.range = 11.0f;
    }
    for (float side : {-1.0f, 1.0f}) {
        GameObject& fill = scene.CreateGameObject("FillLight", &root);
        // The side's sign flips z as well as x, so the fills face each other diagonally: (-7.5,
        // 2.2, 2) and (7.5, 2.2, -2).
        fill.transform().SetLocalPosition(Vector3(side * 7.5f, 2.2f, side * -2.0f));
        Light& light = fill.AddComponent<Light>();
        light.type = LightType::Point;
        light.color = Vector3(0.6f, 0.75f, 1.0f);
        light.intensity = 8.0f;
        light.range = 12.0f;
    }
}

void BuildRoom(Scene& scene, GameObject& root) {
    const float half = GarageSet::kRoomHalfWidth;
    const float height = GarageSet::kRoomHeight;
    Material floorPaint = Material::LitColor(Vector4(0.07f, 0.075f, 0.085f, 1.0f), "GarageFloor");
    floorPaint.specular = 0.5f;
    floorPaint.shininess = 40.0f;
    floorPaint.reflectivity = 0.12f;  // polished: the lamps and the car show faintly in it
    Drawn(scene, root, "Floor", ProceduralMeshes::Plane(half * 2.0f, half * 2.0f, 8), Shared(floorPaint),
          Vector3(0.0f));

    auto wall = Shared(Material::LitColor(Vector4(0.16f, 0.17f, 0.19f, 1.0f), "GarageWall"));
    auto band = Shared(Material::Lamp(Vector4(0.16f, 0.1f, 0.03f, 1.0f), Vector3(0.08f, 0.045f, 0.01f)));
    auto strip = Shared(Material::Lamp(Vector4(1.0f), Vector3(2.2f, 2.2f, 2.4f)));
    auto ceiling = Shared(Material::LitColor(Vector4(0.08f, 0.085f, 0.095f, 1.0f), "GarageCeiling"));
    for (int i = 0; i < 4; ++i) {
        // One wall is laid out facing +Z and turned a quarter turn each pass. For i = 0 inward is
        // +Z, so the wall's centre lies at z = -11; for i = 2 it lies at z = 11.
        const Quaternion facing = math::Euler(0.0f, 90.0f * static_cast<float>(i), 0.0f);
        const Vector3 inward = facing * Vector3(0.0f, 0.0f, 1.0f);
        const Vector3 centre = -inward * half;
        Drawn(scene, root, "Wall", ProceduralMeshes::Box(Vector3(half * 2.0f, height, 0.3f)), wall,
              centre + Vector3(0.0f, height * 0.5f, 0.0f), facing);
        // The house's orange runs round the room at eye level, a thin glowing line.
        Drawn(scene, root, "WallBand", ProceduralMeshes::Box(Vector3(half * 2.0f - 0.4f, 0.08f, 0.05f)), band,
              centre + inward * 0.18f + Vector3(0.0f, 1.1f, 0.0f), facing);
    }
    // Raised by half its 0.2 m thickness, so the underside meets the wall tops at 6.5 m. The
    // strips below hang from there down to 6.44 m.
    Drawn(scene, root, "Ceiling", ProceduralMeshes::Box(Vector3(half * 2.0f, 0.2f, half * 2.0f)), ceiling,
          Vector3(0.0f, height + 0.1f, 0.0f));
    for (float x : {-4.0f, 0.0f, 4.0f}) {
        Drawn(scene, root, "LightStrip", ProceduralMeshes::Box(Vector3(0.35f, 0.06f, 9.0f)), strip,
              Vector3(x, height - 0.03f, 0.0f));
    }

    // The floor the car rests on: a thick slab just below the drawn floor's surface.
    GameObject& slab = scene.CreateGameObject("FloorCollider", &root);
    slab.SetLayer(PhysicsLayers::kRoad);
    // Half of the 1 m height below zero puts the slab's top face at y = 0. Change the height and
    // this offset together, or the car's resting level moves.
    slab.transform().SetLocalPosition(Vector3(0.0f, -0.5f, 0.0f));
    slab.AddComponent<BoxCollider>().SetSize(Vector3(half * 2.0f, 1.0f, half * 2.0f));
}

GameObject& BuildTurntable(Scene& scene, GameObject& root) {
    Material disc = Material::Paint(PaintFinish::Metallic, Vector4(0.12f, 0.125f, 0.14f, 1.0f), "Turntable");
    disc.reflectivity = 0.15f;
    GameObject& table = Drawn(scene, root, "Turntable", ProceduralMeshes::Cylinder(GarageSet::kTurntableRadius, 0.04f, 64),
                              Shared(disc), Vector3(0.0f, 0.02f, 0.0f));
    // A slowly turning ring of light round the disc's edge.
    auto glow = Shared(Material::LitColor(Vector4(0.3f, 0.17f, 0.03f, 1.0f), "TurntableRing"));
    // The segments are children of the ring, so one rotator turns all 24. The disc and the car's
    // place hang from the root instead and stay still.
    GameObject& ring = scene.CreateGameObject("TurntableRing", &root);
    ring.transform().SetLocalPosition(Vector3(0.0f, 0.025f, 0.0f));
    ring.AddComponent<CamRotator>().speed = 6.0f;
    for (int i = 0; i < 24; ++i) {
        // Segments sit 15 degrees apart at a radius of 3.52 m, about 0.92 m from one to the next,
        // so the 0.5 m boxes leave gaps that make the turning visible. The yaw of -a keeps each
        // box's long side along the edge: at a = 0 it lies on +X with its length along z.
        const float a = 2.0f * math::kPi * static_cast<float>(i) / 24.0f;
        const float r = GarageSet::kTurntableRadius + 0.12f;
        Drawn(scene, ring, "RingSegment", ProceduralMeshes::Box(Vector3(0.04f, 0.02f, 0.5f)), glow,
              Vector3(std::cos(a) * r, 0.0f, std::sin(a) * r), math::Euler(0.0f, -a * math::kRad2Deg, 0.0f));
    }
    (void)table;
    GameObject& place = scene.CreateGameObject(GarageSet::kCarPlaceObject, &root);
    // Matches the disc's thickness of 0.04 m, so the place is level with its top. Change both
    // together.
    place.transform().SetLocalPosition(Vector3(0.0f, 0.04f, 0.0f));
    return place;
}

}  // namespace

GameObject& GarageSet::Build(Scene& scene) {
    GameObject& root = scene.CreateGameObject(kRootObject);
    BuildLighting(scene, root);
    BuildRoom(scene, root);
    return BuildTurntable(scene, root);
}

}  // namespace sr
