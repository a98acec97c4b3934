/*
 * Gives road traffic its visible shape by hanging child objects with shared meshes and materials
 * under each car. Awake makes the materials; LateUpdate then calls DressNewCars, which carries on
 * through the spawner's cars from where the last call stopped. The three body styles wait for the
 * first car, because their sizes come from the spawner's settings. Style and paint are worked out
 * from the car's slot number with no random source, so the same slot gets the same look each time.
 */
#include "scenes/TrafficVisuals.h"

#include <algorithm>

#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/render/CarBodyShape.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSpawner.h"

namespace sr {
namespace {

/// Everyday colours, the common ones more than once (by slot number, so the mix is even).
const Vector4 kTrafficColours[] = {
    {0.8f, 0.8f, 0.8f, 1.0f},    {0.05f, 0.05f, 0.055f, 1.0f}, {0.45f, 0.46f, 0.48f, 1.0f},
    {0.75f, 0.76f, 0.78f, 1.0f}, {0.08f, 0.13f, 0.3f, 1.0f},   {0.45f, 0.05f, 0.04f, 1.0f},
    {0.9f, 0.9f, 0.88f, 1.0f},   {0.2f, 0.2f, 0.21f, 1.0f},    {0.12f, 0.25f, 0.15f, 1.0f},
    {0.55f, 0.45f, 0.3f, 1.0f},  {0.05f, 0.05f, 0.05f, 1.0f},  {0.3f, 0.42f, 0.6f, 1.0f},
};

/// A saloon, a hatchback and a tall estate, each fitted inside the collision box.
CarBodyShape StyleShape(int style, float length, float width, float height) {
    CarBodyShape s;
    s.width = width * 0.97f;
    s.wheelRadius = 0.32f;
    s.wheelWidth = 0.22f;
    // The wheelbase and cabin are fractions of the style's own length, so s.length has to be set
    // before them. For a box 4.5 long, the hatchback comes out 3.87 long with a wheelbase of about
    // 2.44.
    switch (style) {
        case 0:  // saloon
            s.length = length * 0.98f;
            s.height = height * 0.98f;
            s.wheelbase = s.length * 0.6f;
            s.cabinLength = s.length * 0.55f;
            s.cabinOffset = -0.12f;
            s.beltlineHeight = 0.9f;
            s.windshieldRake = 1.5f;
            s.rearWindowRake = 1.3f;
            break;
        case 1:  // hatchback
            s.length = length * 0.86f;
            s.height = height;
            s.wheelbase = s.length * 0.63f;
            s.cabinLength = s.length * 0.6f;
            s.cabinOffset = -0.4f;
            s.rearWindowRake = 0.35f;
            s.beltlineHeight = 0.92f;
            break;
        default:  // estate
            s.length = length;
            s.height = height * 1.08f;
            s.wheelbase = s.length * 0.61f;
            s.cabinLength = s.length * 0.66f;
            s.cabinOffset = -0.3f;
            s.rearWindowRake = 0.25f;
            s.beltlineHeight = 0.98f;
            s.wheelRadius = 0.34f;
            break;
    }
    return s;
}

}  // namespace

void TrafficVisuals::Awake() {
    if (spawner == nullptr) spawner = GetComponent<TrafficSpawner>();
    glass_ = std::make_shared<Material>(Material::Glass());
    trim_ = std::make_shared<Material>(Material::LitColor(Vector4(0.04f, 0.04f, 0.045f, 1.0f), "Trim"));
    rubber_ =
        std::make_shared<Material>(Material::LitColor(Vector4(0.05f, 0.05f, 0.055f, 1.0f), "TrafficWheels"));
    // The glow is fixed here from lampsLit, so the flag must be set before Awake; changing it
    // later leaves these materials as they are. By day the head lamps give no light of their own,
    // while the tail lamps keep a faint red.
    headLamp_ = std::make_shared<Material>(Material::Lamp(
        Vector4(0.85f, 0.88f, 0.9f, 1.0f), lampsLit ? Vector3(3.5f, 3.3f, 2.8f) : Vector3(0.0f)));
    tailLamp_ = std::make_shared<Material>(
        Material::Lamp(Vector4(0.5f, 0.02f, 0.02f, 1.0f),
                       lampsLit ? Vector3(2.0f, 0.06f, 0.04f) : Vector3(0.2f, 0.01f, 0.01f)));
    Material dark = Material::UnlitColor(Vector4(0.0f, 0.0f, 0.0f, 0.6f), "ContactShadow");
    dark.blend = BlendMode::Transparent;
    shadowMaterial_ = std::make_shared<Material>(dark);
    // The finish depends on the red channel alone: above 0.7 or below 0.1 gives gloss, anything
    // between gives metallic. So the dark blue (0.08) is glossy and the dark green (0.12)
    // metallic.
    for (const Vector4& colour : kTrafficColours) {
        paints_.push_back(std::make_shared<Material>(
            Material::Paint(colour.x > 0.7f || colour.x < 0.1f ? PaintFinish::Gloss : PaintFinish::Metallic,
                            colour, "TrafficPaint")));
    }
}

void TrafficVisuals::BuildStyles() {
    const float length = spawner->settings.carLength;
    const float width = spawner->settings.carWidth;
    const float height = spawner->carHeight + spawner->groundClearance;
    for (int style = 0; style < 3; ++style) {
        const CarBodyShape shape = StyleShape(style, length, width, height);
        Style s;
        s.body = ProceduralMeshes::CarBody(shape);
        s.lamps = ProceduralMeshes::CarLamps(shape);
        // The four wheels in one mesh of one material: traffic wheels are not looked at closely.
        const auto wheel = ProceduralMeshes::Wheel(shape.wheelRadius, shape.wheelWidth, 0);
        s.wheels = std::make_shared<Mesh>("TrafficWheels");
        MeshBuilder b(*s.wheels);
        // The centres come from the same shape as the body, so the wheels line up with it. Merged
        // like this, a single wheel cannot spin or steer.
        for (int i = 0; i < 4; ++i)
            b.AppendMesh(*wheel, glm::translate(Matrix4x4(1.0f), shape.WheelCenter(i)));
        b.Finish();
        s.shadow = ProceduralMeshes::SoftDisc(shape.width * 1.2f, shape.length * 1.08f);
        styles_.push_back(std::move(s));
    }
}

// dressed_ is both the count and the next position to handle, which relies on the spawner adding
// cars at the end of its list. With 4 dressed and 6 in the list, positions 4 and 5 are done now.
void TrafficVisuals::DressNewCars() {
    if (spawner == nullptr) return;
    const auto& cars = spawner->cars();
    if (dressed_ >= cars.size()) return;
    // Built once from the settings of this moment; later changes to the car size do not reach the
    // styles.
    if (styles_.empty()) BuildStyles();
    Scene& s = scene();
    for (; dressed_ < cars.size(); ++dressed_) {
        GameObject& car = cars[dressed_]->gameObject();
        const int index = cars[dressed_]->index();
        // Slot 0 takes style 0 and paint 3, slot 1 style 1 and paint 10, slot 2 style 2 and paint
        // 5 (17 % 12). As 7 and 12 share no factor, twelve slots in a row use twelve different
        // paints. The slot number must not be negative: the remainder would be negative too, and
        // the cast would turn it into a huge subscript.
        const Style& style = styles_[static_cast<std::size_t>(index % static_cast<int>(styles_.size()))];
        const auto& paint =
            paints_[static_cast<std::size_t>((index * 7 + 3) % static_cast<int>(paints_.size()))];
        // Visuals are not solid: they live on the car's own object and layer, with no colliders.
        GameObject& body = s.CreateGameObject("TrafficBody", &car);
        body.SetLayer(car.layer());
        body.AddComponent<MeshRenderer>(style.body,
                                        std::vector<std::shared_ptr<Material>>{paint, glass_, trim_});
        GameObject& lamps = s.CreateGameObject("TrafficLamps", &body);
        lamps.SetLayer(car.layer());
        lamps.AddComponent<MeshRenderer>(style.lamps,
                                         std::vector<std::shared_ptr<Material>>{headLamp_, tailLamp_});
        GameObject& wheels = s.CreateGameObject("TrafficWheels", &body);
        wheels.SetLayer(car.layer());
        wheels.AddComponent<MeshRenderer>(style.wheels, rubber_);
        GameObject& shadow = s.CreateGameObject("ContactShadow", &body);
        shadow.SetLayer(car.layer());
        // Lifted slightly from the body's origin so the disc does not lie in the same plane as a
        // road at that height.
        shadow.transform().SetLocalPosition(Vector3(0.0f, 0.02f, 0.0f));
        shadow.AddComponent<MeshRenderer>(style.shadow, shadowMaterial_);
    }
}

void TrafficVisuals::LateUpdate() { DressNewCars(); }

}  // namespace sr
