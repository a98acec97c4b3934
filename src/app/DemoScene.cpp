/*
 * Fills a scene with a fixed stretch of three-lane highway, by day or by night. BuildDemoScene
 * sets up the sky and the main light, then adds the road, the scenery, the cars, the camera and,
 * if asked, the UI. Road and scenery both follow the centre line that RoadPath computes afresh for
 * each caller, so they line up without sharing state. The night flag is passed down to the
 * builders, where it switches emission, street lights and headlights. Positions are literals or
 * sines of an index, so the layout is the same on each build.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/CarModelBuilder.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sr {
namespace {

constexpr float kLaneWidth = 3.6f;
constexpr int kLanes = 3;
constexpr float kRoadLength = 600.0f;

// Returns the centre line with one point every 5 m from z = -100 to 600: 141 points, point i at z
// = -100 + 5i. The trees and lamps pick points by index, so a change of start or step moves them
// too.
std::vector<Vector3> RoadPath() {
    // A gentle right-hand bend, so the road leads the eye away.
    std::vector<Vector3> path;
    for (float z = -100.0f; z <= kRoadLength; z += 5.0f) {
        // The square makes both offset and slope start from zero at z = 60, so the bend joins the
        // straight without a kink. At z = 160 the offset is 0.0009 * 100 * 100 = 9 m, at z = 600
        // about 262 m.
        const float bend = z > 60.0f ? 0.0009f * (z - 60.0f) * (z - 60.0f) : 0.0f;
        path.emplace_back(bend, 0.0f, z);
    }
    return path;
}

// The material is copied, so later changes to the argument don't reach the shared one. Set its
// fields before the call.
std::shared_ptr<Material> Shared(const Material& m) { return std::make_shared<Material>(m); }

/// Copies of one mesh at many places merged into one mesh: fixed scenery in one draw call.
class Batch {
public:
    explicit Batch(std::shared_ptr<Mesh> piece)
        : piece_(std::move(piece)), mesh_(std::make_shared<Mesh>("Batch")), builder_(*mesh_) {}
    // The piece is scaled first and moved afterwards, so the scale doesn't stretch the position.
    void Add(const Vector3& position, const Vector3& scale = Vector3(1.0f)) {
        builder_.AppendMesh(*piece_, glm::scale(glm::translate(Matrix4x4(1.0f), position), scale));
    }
    // Call it once, after the last Add. It returns the very mesh the builder wrote into, not a
    // copy, so a further set of pieces needs a new Batch.
    std::shared_ptr<Mesh> Finish() {
        builder_.Finish();
        return mesh_;
    }

private:
    std::shared_ptr<Mesh> piece_;
    std::shared_ptr<Mesh> mesh_;
    // Holds on to *mesh_ from construction. Members are initialised in declaration order, so mesh_
    // must stay declared above it.
    MeshBuilder builder_;
};

// Mesh and material are shared handles, so many objects can use the same ones, as the lamp poles
// do. The road pieces are made from path points that are already scene coordinates, which is why
// they keep the default position.
void AddMesh(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
             const Vector3& position = Vector3(0.0f)) {
    GameObject& object = scene.CreateGameObject(name);
    object.transform().SetLocalPosition(position);
    object.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

void BuildRoad(Scene& scene, bool night) {
    const std::vector<Vector3> path = RoadPath();
    // Half the road's width: 3.6 * 3 * 0.5 = 5.4 m. Everything beside the road is measured from
    // it, so a change of lane width or count moves the shoulders, barriers and lamps as well, but
    // not the trees.
    const float half = kLaneWidth * kLanes * 0.5f;
    // Lies 5 cm below the road, since two surfaces at the same height would flicker through each
    // other.
    AddMesh(scene, "Ground", ProceduralMeshes::Plane(1600.0f, 1600.0f, 4),
            Shared(Material::LitColor(Vector4(0.16f, 0.24f, 0.10f, 1.0f), "Grass")),
            Vector3(0.0f, -0.05f, 250.0f));
    AddMesh(scene, "Road", ProceduralMeshes::RoadRibbon(path, half * 2.0f),
            Shared(Material::LitColor(Vector4(0.07f, 0.07f, 0.075f, 1.0f), "Asphalt")));
    for (float side : {-1.0f, 1.0f}) {
        // Centred 6.65 m out and 2.5 m wide, so it runs from the asphalt's edge at 5.4 m to 7.9 m,
        // under the barrier.
        AddMesh(scene, "Shoulder", ProceduralMeshes::RoadRibbon(path, 2.5f, side * (half + 1.25f), -0.02f),
                Shared(Material::LitColor(Vector4(0.14f, 0.13f, 0.12f, 1.0f), "Shoulder")));
    }
    Material paint = Material::LitColor(Vector4(0.85f, 0.85f, 0.8f, 1.0f), "LaneMarking");
    if (night) paint.emission = Vector3(0.05f);  // retro-reflective paint catches the headlights
    // Made only after the emission is set, because Shared takes a copy. Lane and edge lines all
    // use this one material.
    auto marking = Shared(paint);
    // Starts at 1 because only the borders between lanes are dashed: offsets -1.8 and 1.8 m. The
    // outer borders get the solid edge lines below.
    for (int lane = 1; lane < kLanes; ++lane) {
        AddMesh(scene, "LaneLine",
                ProceduralMeshes::DashedStrip(path, 0.15f, -half + lane * kLaneWidth, 3.0f, 9.0f), marking);
    }
    for (float side : {-1.0f, 1.0f}) {
        AddMesh(scene, "EdgeLine", ProceduralMeshes::RoadRibbon(path, 0.2f, side * (half - 0.3f), 0.01f),
                marking);
        // A steel crash barrier: a rail on a line of posts, its face towards the road.
        const float x = side * (half + 2.3f);
        // Points are sideways offset and height, from bottom to top. On the right x is 7.7, and
        // the lowest and highest points sit at 7.68, 2 cm nearer the road than the middle.
        const Vector2 rail[] = {{x - side * 0.02f, 0.45f}, {x, 0.55f}, {x, 0.75f}, {x - side * 0.02f, 0.85f}};
        std::vector<Vector2> profile(std::begin(rail), std::end(rail));
        if (side < 0.0f) std::reverse(profile.begin(), profile.end());  // face the road on both sides
        AddMesh(scene, "Barrier", ProceduralMeshes::ExtrudeProfile(path, profile),
                Shared(Material::Paint(PaintFinish::Metallic, Vector4(0.55f, 0.57f, 0.6f, 1.0f),
                                       "BarrierSteel")));
    }
    Batch posts(ProceduralMeshes::Box(Vector3(0.1f, 0.8f, 0.1f)));
    // Two posts at each of the 141 path points, 282 in one mesh. At 7.8 m they stand 10 cm behind
    // the rail, and the 0.4 m lift is half their height, which puts their feet at y = 0.
    for (const Vector3& p : path) {
        for (float side : {-1.0f, 1.0f}) posts.Add(p + Vector3(side * (half + 2.4f), 0.4f, 0.0f));
    }
    AddMesh(scene, "BarrierPosts", posts.Finish(),
            Shared(Material::LitColor(Vector4(0.3f, 0.3f, 0.32f, 1.0f), "Post")));
}

void BuildScenery(Scene& scene, bool night) {
    const std::vector<Vector3> path = RoadPath();
    // Trees in stretches of 100 m, so the stretches behind the camera are still culled.
    auto trunk = ProceduralMeshes::Cylinder(0.18f, 2.0f, 8);
    auto crown = ProceduralMeshes::Sphere(1.6f, 10);
    auto bark = Shared(Material::LitColor(Vector4(0.18f, 0.11f, 0.06f, 1.0f), "Bark"));
    auto leaves = Shared(Material::LitColor(Vector4(0.07f, 0.2f, 0.06f, 1.0f), "Leaves"));
    auto trunks = std::make_unique<Batch>(trunk);
    auto crowns = std::make_unique<Batch>(crown);
    // Puts the trees gathered so far into the scene and starts empty batches, so the next trees
    // land in meshes of their own. The piece meshes and both materials are reused for each
    // stretch.
    auto flush = [&] {
        AddMesh(scene, "TreeTrunks", trunks->Finish(), bark);
        AddMesh(scene, "TreeCrowns", crowns->Finish(), leaves);
        trunks = std::make_unique<Batch>(trunk);
        crowns = std::make_unique<Batch>(crown);
    };
    auto building = ProceduralMeshes::Box(Vector3(14.0f, 1.0f, 12.0f));
    auto concrete = Shared(Material::LitColor(Vector4(0.45f, 0.43f, 0.4f, 1.0f), "Concrete"));
    // Every third path point, i = 2, 5, ... 140, gets a tree on each side, which spaces the pairs
    // 15 m apart along z.
    for (std::size_t i = 2; i < path.size(); i += 3) {
        for (float side : {-1.0f, 1.0f}) {
            // The sine scatters the trees between 8 and 20 m from the centre line, so none stands
            // inside the barrier posts at 7.8 m. Adding side to the angle keeps the two rows from
            // mirroring each other.
            const float offset = 14.0f + 6.0f * std::sin(static_cast<float>(i) * 1.7f + side);
            const Vector3 base = path[i] + Vector3(side * offset, 0.0f, 0.0f);
            trunks->Add(base + Vector3(0.0f, 1.0f, 0.0f));
            crowns->Add(base + Vector3(0.0f, 3.2f, 0.0f));
        }
        // With i stepping by 3 from 2, this holds at i = 17, 77 and 137. Changing the start or the
        // step changes where the stretches end.
        if (i % 20 == 17) flush();
    }
    // The loop last flushes at i = 137, so without this call the pair at i = 140 would be lost.
    flush();
    for (int i = 0; i < 10; ++i) {
        // The remainder runs 0, 2, 4, 1, 3 and repeats, giving heights of 8, 20, 32, 14 and 26 m
        // without neighbours of equal height.
        const float height = 8.0f + 6.0f * static_cast<float>((i * 7) % 5);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        GameObject& block = scene.CreateGameObject("Building");
        // All buildings share one box 1 m high, so the y scale below is the height in metres.
        // Raising the centre by half of it puts the base on the ground.
        block.transform().SetLocalPosition(
            Vector3(side * 60.0f + 8.0f * std::sin(i * 2.3f), height * 0.5f, 60.0f + i * 45.0f));
        block.transform().SetLocalScale(Vector3(1.0f, height, 1.0f));
        block.AddComponent<MeshRenderer>(building, concrete);
    }
    // Street lamps along the right shoulder; lit at night.
    auto pole = ProceduralMeshes::Cylinder(0.09f, 8.0f, 8);
    auto bulb = ProceduralMeshes::Sphere(0.3f, 10);
    auto metal = Shared(Material::LitColor(Vector4(0.25f, 0.25f, 0.27f, 1.0f), "Pole"));
    // One material serves all bulbs. By day they keep their colour but emit nothing.
    auto glow = Shared(
        Material::Lamp(Vector4(1.0f, 0.9f, 0.7f, 1.0f), night ? Vector3(6.0f, 4.5f, 2.5f) : Vector3(0.0f)));
    const float half = kLaneWidth * kLanes * 0.5f;
    // Seven lamps, i = 4 to 52, 8 points or 40 m apart, from z = -80 to 160.
    for (std::size_t i = 4; i < 60; i += 8) {
        const Vector3 base = path[i] + Vector3(half + 3.2f, 0.0f, 0.0f);
        AddMesh(scene, "LampPole", pole, metal, base + Vector3(0.0f, 4.0f, 0.0f));
        AddMesh(scene, "LampBulb", bulb, glow, base + Vector3(-1.0f, 8.0f, 0.0f));
        if (night) {
            GameObject& lamp = scene.CreateGameObject("StreetLight");
            // The light hangs half a metre further over the road than the bulb and 0.4 m lower,
            // outside the bulb's own sphere.
            lamp.transform().SetLocalPosition(base + Vector3(-1.5f, 7.6f, 0.0f));
            Light& light = lamp.AddComponent<Light>();
            light.type = LightType::Point;
            light.color = Vector3(1.0f, 0.78f, 0.5f);
            light.intensity = 70.0f;
            light.range = 22.0f;
        }
    }
}

struct DemoCar {
    const char* name;
    CarBodyShape shape;
    Material paint;
    Material rims;
    Vector3 position;
    float yaw;
};

// The coupe keeps the defaults of CarBodyShape, and the other shapes override only the fields set
// here, so a changed default shows on several cars.
std::vector<DemoCar> DemoCars() {
    CarBodyShape coupe;
    CarBodyShape saloon;
    saloon.length = 4.8f;
    saloon.width = 1.85f;
    saloon.height = 1.45f;
    saloon.wheelbase = 2.85f;
    saloon.cabinLength = 2.7f;
    saloon.cabinOffset = -0.15f;
    saloon.beltlineHeight = 0.92f;
    saloon.hoodDrop = 0.1f;
    CarBodyShape supercar;
    supercar.length = 4.5f;
    supercar.width = 1.98f;
    supercar.height = 1.14f;
    supercar.wheelbase = 2.65f;
    supercar.wheelRadius = 0.35f;
    supercar.wheelWidth = 0.3f;
    supercar.beltlineHeight = 0.78f;
    supercar.cabinLength = 1.9f;
    supercar.cabinOffset = -0.05f;
    supercar.windshieldRake = 2.4f;
    supercar.rearWindowRake = 2.2f;
    supercar.hoodDrop = 0.2f;
    CarBodyShape hatch;
    hatch.length = 3.9f;
    hatch.width = 1.72f;
    hatch.height = 1.46f;
    hatch.wheelbase = 2.5f;
    hatch.wheelRadius = 0.31f;
    hatch.cabinLength = 2.35f;
    hatch.cabinOffset = -0.45f;
    hatch.rearWindowRake = 0.3f;
    hatch.beltlineHeight = 0.9f;
    // One lane width to either side of x = 0 is the middle of an outer lane, as the dashed lines
    // run at -1.8 and 1.8 m.
    const float lane = kLaneWidth;
    return {
        {"RedCoupe",
         coupe,
         Material::Paint(PaintFinish::Gloss, {0.75f, 0.03f, 0.02f, 1.0f}),
         Material::Paint(PaintFinish::Chrome, {0.85f, 0.85f, 0.88f, 1.0f}),
         {0.0f, 0.0f, 8.0f},
         0.0f},
        {"BlueSaloon",
         saloon,
         Material::Paint(PaintFinish::Metallic, {0.05f, 0.16f, 0.55f, 1.0f}),
         Material::Paint(PaintFinish::Gloss, {0.1f, 0.1f, 0.1f, 1.0f}),
         {-lane, 0.0f, 16.0f},
         0.0f},
        {"MatteSupercar",
         supercar,
         Material::Paint(PaintFinish::Matte, {0.12f, 0.13f, 0.12f, 1.0f}),
         Material::Paint(PaintFinish::Metallic, {0.9f, 0.55f, 0.05f, 1.0f}),
         {lane, 0.0f, 22.0f},
         0.0f},
        {"ChromeHatch",
         hatch,
         Material::Paint(PaintFinish::Chrome, {0.9f, 0.9f, 0.95f, 1.0f}),
         Material::Paint(PaintFinish::Matte, {0.05f, 0.05f, 0.05f, 1.0f}),
         {0.0f, 0.0f, 30.0f},
         0.0f},
    };
}

void BuildCars(Scene& scene, bool night) {
    for (const DemoCar& demo : DemoCars()) {
        CarModelBuilder::Options options;
        options.name = demo.name;
        options.bodyPaint = demo.paint;
        options.rimPaint = demo.rims;
        CarModel car = CarModelBuilder::Build(scene, demo.shape, options);
        car.root->transform().SetLocalPosition(demo.position);
        car.root->transform().SetLocalRotation(math::Euler(0.0f, demo.yaw, 0.0f));
        car.SetLightsOn(night);
    }
    // Sparks where the red coupe's sill scrapes the tarmac.
    GameObject& sparks = scene.CreateGameObject("Sparks");
    // Scene coordinates, not attached to the car: 1.8 m behind the coupe's origin at z = 8. If the
    // coupe is moved in DemoCars, this must move with it.
    sparks.transform().SetLocalPosition(Vector3(0.85f, 0.12f, 6.2f));
    sparks.transform().SetLocalRotation(math::LookRotation(Vector3(1.0f, 0.45f, -0.35f)));
    ParticleSystem& system = sparks.AddComponent<ParticleSystem>();
    system.looping = true;
    system.emissionRate = 220.0f;
    system.maxParticles = 160;
    system.spreadAngle = 35.0f;
    system.startSize = 0.04f;
    system.startColor = Vector4(2.0f, 1.1f, 0.35f, 1.0f);
    system.Play();
    // 30 steps of 0.02 s make 0.6 s, in which a rate of 220 per second yields about 132 sparks,
    // still under the limit of 160.
    for (int i = 0; i < 30; ++i) system.Simulate(0.02f);  // already flying in the first frame
}

// The anchor is passed to Place twice, as first and last argument, so the element is placed by the
// point of its own that matches the anchor. The dial with {1, 0} and {-60, 60} thus sits 60 units
// in from the lower right corner.
GameObject& AddUiElement(Scene& scene, const char* name, GameObject& parent, const Vector2& anchor,
                         const Vector2& position, const Vector2& size) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.AddComponent<RectTransform>().Place(anchor, position, size, anchor);
    return object;
}

void BuildUi(Scene& scene) {
    GameObject& canvasObject = scene.CreateGameObject("Canvas");
    canvasObject.AddComponent<Canvas>();

    GameObject& title =
        AddUiElement(scene, "Title", canvasObject, {0.0f, 1.0f}, {60.0f, -50.0f}, {900.0f, 170.0f});
    Text& titleText = title.AddComponent<Text>("STREET RACER<br>highway demo", 72.0f);
    titleText.bold = true;
    titleText.alignment = TextAlignment::UpperLeft;
    titleText.color = Vector4(1.0f, 1.0f, 1.0f, 0.95f);

    // A tachometer-like arc: the ring's lower quarter stays open, as on a dial.
    GameObject& dial =
        AddUiElement(scene, "Dial", canvasObject, {1.0f, 0.0f}, {-60.0f, 60.0f}, {260.0f, 260.0f});
    Image& back = dial.AddComponent<Image>(Vector4(0.05f, 0.05f, 0.07f, 0.6f));
    back.shape = ImageShape::Ellipse;
    // A child of the dial and centred in it, so it moves along with it. At 230 units against 260
    // it leaves a rim of 15 all round.
    GameObject& arc = AddUiElement(scene, "Arc", dial, {0.5f, 0.5f}, {0.0f, 0.0f}, {230.0f, 230.0f});
    Image& fill = arc.AddComponent<Image>(Vector4(1.0f, 0.45f, 0.05f, 1.0f));
    fill.shape = ImageShape::Ring;
    fill.ringThickness = 18.0f;
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Radial360;
    fill.fillOrigin = 0;
    fill.fillClockwise = true;
    // A fixed share of the full circle: 0.62 * 360 is about 223 degrees. Neither it nor the speed
    // text is updated later.
    fill.fillAmount = 0.62f;
    GameObject& speed = AddUiElement(scene, "Speed", dial, {0.5f, 0.5f}, {0.0f, 0.0f}, {230.0f, 120.0f});
    speed.AddComponent<Text>("184<br>km/h", 44.0f).bold = true;

    GameObject& button =
        AddUiElement(scene, "StartButton", canvasObject, {0.5f, 0.0f}, {0.0f, 70.0f}, {380.0f, 110.0f});
    Image& face = button.AddComponent<Image>(Vector4(0.95f, 0.55f, 0.05f, 0.95f));
    face.shape = ImageShape::RoundedRectangle;
    face.cornerRadius = 26.0f;
    Button& start = button.AddComponent<Button>();
    start.onClick.AddListener([] { Log::Info("Start pressed"); });
    GameObject& label = scene.CreateGameObject("Label", &button);
    // Fills the button, so the label needs no size of its own and follows a change of the
    // button's.
    label.AddComponent<RectTransform>().Stretch();
    Text& labelText = label.AddComponent<Text>("START", 54.0f);
    labelText.bold = true;
    labelText.color = Vector4(0.08f, 0.05f, 0.02f, 1.0f);
}

}  // namespace

void BuildDemoScene(Scene& scene, const DemoSceneOptions& options) {
    GameObject& environment = scene.CreateGameObject("Environment");
    environment.AddComponent<RenderEnvironment>(options.night ? EnvironmentSettings::Night()
                                                              : EnvironmentSettings::Day());
    GameObject& sun = scene.CreateGameObject(options.night ? "Moon" : "Sun");
    // The vector is the direction the light travels, so its y must stay negative for light from
    // above.
    sun.transform().SetLocalRotation(
        math::LookRotation(options.night ? Vector3(0.3f, -0.7f, 0.6f) : Vector3(-0.45f, -0.75f, 0.5f)));
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = options.night ? Vector3(0.55f, 0.62f, 0.85f) : Vector3(1.0f, 0.95f, 0.86f);
    light.intensity = options.night ? 0.06f : 1.1f;

    BuildRoad(scene, options.night);
    BuildScenery(scene, options.night);
    BuildCars(scene, options.night);

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetLocalPosition(Vector3(-4.2f, 2.1f, -1.5f));
    // The view direction is target minus eye. The eye repeats the position set above, so change
    // both together or the camera no longer looks at (0, 0.6, 12).
    cameraObject.transform().SetLocalRotation(
        math::LookRotation(Vector3(0.0f, 0.6f, 12.0f) - Vector3(-4.2f, 2.1f, -1.5f)));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.depth = 0;
    if (options.withUi) BuildUi(scene);
    Log::Info(options.night ? "Demo scene built (night)" : "Demo scene built (day)");
}

}  // namespace sr
