#include "scenes/RoadScenery.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/traffic/BuiltRoad.h"

namespace sr {
namespace {

constexpr float kMarkingHeight = 0.012f;  ///< paint sits just proud of the asphalt
constexpr float kMarkingWidth = 0.15f;
constexpr float kEdgeLineWidth = 0.2f;
constexpr float kEdgeLineInset = 0.3f;    ///< from the lane edge towards the centre
constexpr float kVergeWidth = 70.0f;      ///< grass strip outside each barrier
constexpr float kVergeDrop = 1.2f;        ///< how far the verge falls away from the barrier's foot
constexpr float kGroundMargin = 3000.0f;  ///< the flat ground reaches this far past the ring
constexpr float kClearOfRoad = 4.0f;  ///< scenery keeps this far outside the barriers of any part of the ring

std::shared_ptr<Material> Shared(const Material& m) { return std::make_shared<Material>(m); }

/// The materials of the road and its surroundings, by time of day.
struct Palette {
    std::shared_ptr<Material> asphalt, shoulder, marking, concrete, grass, ground, bark, leaves, building,
        window, pole, lampGlow;

    explicit Palette(bool night) {
        Material tarmac = Material::LitColor(Vector4(0.055f, 0.055f, 0.06f, 1.0f), "Asphalt");
        tarmac.specular = 0.15f;
        tarmac.shininess = 12.0f;
        if (night) tarmac.reflectivity = 0.04f;  // a little sheen where the lamps catch it
        asphalt = Shared(tarmac);
        shoulder = Shared(Material::LitColor(Vector4(0.1f, 0.095f, 0.09f, 1.0f), "Shoulder"));
        Material paint = Material::LitColor(Vector4(0.82f, 0.82f, 0.78f, 1.0f), "LaneMarking");
        if (night) paint.emission = Vector3(0.04f);  // retro-reflective beads catch the headlights
        marking = Shared(paint);
        concrete = Shared(Material::LitColor(Vector4(0.5f, 0.49f, 0.46f, 1.0f), "Concrete"));
        grass = Shared(Material::LitColor(Vector4(0.13f, 0.21f, 0.08f, 1.0f), "Grass"));
        ground = Shared(Material::LitColor(Vector4(0.16f, 0.2f, 0.1f, 1.0f), "Ground"));
        bark = Shared(Material::LitColor(Vector4(0.17f, 0.11f, 0.06f, 1.0f), "Bark"));
        leaves = Shared(Material::LitColor(Vector4(0.06f, 0.18f, 0.05f, 1.0f), "Leaves"));
        building = Shared(Material::LitColor(Vector4(0.42f, 0.41f, 0.39f, 1.0f), "Building"));
        Material glass = Material::Lamp(Vector4(0.08f, 0.09f, 0.1f, 1.0f),
                                        night ? Vector3(0.9f, 0.75f, 0.45f) : Vector3(0.0f));
        glass.name = "Windows";
        window = Shared(glass);
        pole = Shared(Material::Paint(PaintFinish::Metallic, Vector4(0.35f, 0.36f, 0.38f, 1.0f), "LampPole"));
        lampGlow = Shared(Material::Lamp(Vector4(1.0f, 0.9f, 0.7f, 1.0f),
                                         night ? Vector3(7.0f, 5.2f, 2.8f) : Vector3(0.0f)));
    }
};

/// The road's cross-section, from the track's profile (the same numbers the collision meshes use).
struct CrossSection {
    float lanes;  ///< half the width of the lanes
    float inner;  ///< barrier's inner face
    float outer;  ///< barrier's outer face
    float top;    ///< barrier height
    float foot;   ///< barrier footing below the surface
    int laneCount;
    float laneWidth;
};

CrossSection SectionOf(const TrackDefinition::RoadProfile& p) {
    CrossSection s;
    s.lanes = 0.5f * static_cast<float>(p.laneCount) * p.laneWidth;
    s.inner = s.lanes + p.shoulderWidth;
    s.outer = s.inner + p.barrierThickness;
    s.top = p.barrierHeight;
    s.foot = -0.3f;
    s.laneCount = p.laneCount;
    s.laneWidth = p.laneWidth;
    return s;
}

/// Sweeps cross-section profiles along a stretch of the centre path, using the
/// path's own right vectors (as the collision meshes do), so neighbouring
/// pieces meet without seams.
class Sweep {
public:
    Sweep(const TrafficRoadPath& path, int first, int count) : path_(path), first_(first), count_(count) {}

    Vector3 Point(int k, float lateral, float height) const {
        const int i = Index(k);
        return path_.positions()[static_cast<std::size_t>(i)] +
               path_.rights()[static_cast<std::size_t>(i)] * lateral + math::kUp * height;
    }
    Vector3 Right(int k) const { return path_.rights()[static_cast<std::size_t>(Index(k))]; }
    Vector3 Forward(int k) const { return path_.forwards()[static_cast<std::size_t>(Index(k))]; }
    int count() const { return count_; }  ///< cross-sections, both ends included

    /// A band between two profile points (lateral, height); it faces a quarter
    /// turn towards up from its direction (left to right faces up, upwards faces left).
    void Band(MeshBuilder& b, const Vector2& p0, const Vector2& p1) const {
        const Vector2 d = p1 - p0;
        const float len = glm::length(d);
        if (len <= 0.0f) return;
        const Vector2 n2(-d.y / len, d.x / len);
        const std::uint32_t start = b.vertexCount();
        for (int k = 0; k < count_; ++k) {
            const Vector3 normal = glm::normalize(Right(k) * n2.x + math::kUp * n2.y);
            const float v = static_cast<float>(k) * path_.spacing() * 0.1f;
            b.AddVertex(Point(k, p0.x, p0.y), normal, Vector2(0.0f, v));
            b.AddVertex(Point(k, p1.x, p1.y), normal, Vector2(len, v));
        }
        for (int k = 0; k + 1 < count_; ++k) {
            const std::uint32_t a = start + static_cast<std::uint32_t>(k) * 2u;
            b.AddQuad(a, a + 2, a + 3, a + 1);
        }
    }

    /// Dashes of `length` with gaps of `gap` at a lateral offset, counted from
    /// the piece's start (pieces are whole dash periods long).
    void Dashes(MeshBuilder& b, float lateral, float width, float length, float gap) const {
        const float spacing = path_.spacing();
        const float period = length + gap;
        const float total = spacing * static_cast<float>(count_ - 1);
        for (float start = 0.0f; start + 0.01f < total; start += period) {
            const float end = std::min(start + length, total);
            const Vector3 a = At(start, lateral - 0.5f * width), b0 = At(end, lateral - 0.5f * width);
            const Vector3 c = At(end, lateral + 0.5f * width), d = At(start, lateral + 0.5f * width);
            b.AddFlatQuad(a, b0, c, d, math::kUp);
        }
    }

private:
    int Index(int k) const { return (first_ + k) % path_.pointCount(); }
    Vector3 At(float along, float lateral) const {
        const float spacing = path_.spacing();
        const int k = std::min(static_cast<int>(along / spacing), count_ - 2);
        const float t = (along - static_cast<float>(k) * spacing) / spacing;
        return glm::mix(Point(k, lateral, kMarkingHeight), Point(k + 1, lateral, kMarkingHeight), t);
    }

    const TrafficRoadPath& path_;
    int first_;
    int count_;
};

GameObject& AddDrawn(Scene& scene, GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                     std::shared_ptr<Material> material) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return object;
}

std::shared_ptr<Mesh> Finished(std::shared_ptr<Mesh> mesh, MeshBuilder& builder) {
    builder.Finish();
    return mesh;
}

/// One piece of the road: surface, shoulders, markings, barriers and verges.
void BuildRoadPiece(Scene& scene, GameObject& parent, const Palette& palette, const CrossSection& s,
                    const Sweep& sweep) {
    auto surface = std::make_shared<Mesh>("Carriageway");
    MeshBuilder sb(*surface);
    sweep.Band(sb, {-s.lanes, 0.0f}, {s.lanes, 0.0f});
    AddDrawn(scene, parent, "Carriageway", Finished(surface, sb), palette.asphalt);

    if (s.inner > s.lanes) {
        auto shoulders = std::make_shared<Mesh>("Shoulders");
        MeshBuilder b(*shoulders);
        sweep.Band(b, {-s.inner, 0.0f}, {-s.lanes, 0.0f});
        sweep.Band(b, {s.lanes, 0.0f}, {s.inner, 0.0f});
        AddDrawn(scene, parent, "Shoulders", Finished(shoulders, b), palette.shoulder);
    }

    auto markings = std::make_shared<Mesh>("Markings");
    MeshBuilder mb(*markings);
    for (float side : {-1.0f, 1.0f}) {
        const float centre = side * (s.lanes - kEdgeLineInset);
        sweep.Band(mb, {centre - 0.5f * kEdgeLineWidth, kMarkingHeight},
                   {centre + 0.5f * kEdgeLineWidth, kMarkingHeight});
    }
    for (int lane = 1; lane < s.laneCount; ++lane) {
        sweep.Dashes(mb, -s.lanes + static_cast<float>(lane) * s.laneWidth, kMarkingWidth,
                     RoadScenery::kDashLength, RoadScenery::kDashGap);
    }
    AddDrawn(scene, parent, "Markings", Finished(markings, mb), palette.marking);

    // Concrete walls on the collision walls' faces, and the verges falling away outside them.
    auto walls = std::make_shared<Mesh>("Barriers");
    MeshBuilder wb(*walls);
    sweep.Band(wb, {-s.inner, s.top}, {-s.inner, s.foot});
    sweep.Band(wb, {-s.outer, s.top}, {-s.inner, s.top});
    sweep.Band(wb, {-s.outer, s.foot}, {-s.outer, s.top});
    sweep.Band(wb, {s.inner, s.foot}, {s.inner, s.top});
    sweep.Band(wb, {s.inner, s.top}, {s.outer, s.top});
    sweep.Band(wb, {s.outer, s.top}, {s.outer, s.foot});
    AddDrawn(scene, parent, "Barriers", Finished(walls, wb), palette.concrete);

    auto verges = std::make_shared<Mesh>("Verges");
    MeshBuilder vb(*verges);
    const float far = s.outer + kVergeWidth;
    sweep.Band(vb, {-far, s.foot - kVergeDrop}, {-s.outer, s.foot * 0.5f});
    sweep.Band(vb, {s.outer, s.foot * 0.5f}, {far, s.foot - kVergeDrop});
    AddDrawn(scene, parent, "Verges", Finished(verges, vb), palette.grass);
}

/// True when a point lies well outside the barriers of every part of the ring.
bool ClearOfRoad(const TrafficRoadPath& path, const CrossSection& s, const Vector3& point, float radius) {
    int hint = -1;  // a full search: the ring may pass close by somewhere else
    const TrafficRoadPath::Projection at = path.Project(point, hint);
    return std::fabs(at.lateral) > s.outer + kClearOfRoad + radius;
}

/// Trees, buildings and lamps beside one piece of road, batched per material.
/// The shapes the scenery is batched from (never drawn themselves).
struct SceneryShapes {
    std::shared_ptr<Mesh> trunk = ProceduralMeshes::Cylinder(0.2f, 2.4f, 7);
    std::shared_ptr<Mesh> crown = ProceduralMeshes::Sphere(1.8f, 8);
    std::shared_ptr<Mesh> block = ProceduralMeshes::Box(Vector3(1.0f));
    std::shared_ptr<Mesh> pole = ProceduralMeshes::Cylinder(0.1f, 8.0f, 8);
    std::shared_ptr<Mesh> arm = ProceduralMeshes::Box(Vector3(2.2f, 0.12f, 0.12f));
    std::shared_ptr<Mesh> bulb = ProceduralMeshes::Box(Vector3(0.7f, 0.12f, 0.35f));
};

void BuildSceneryPiece(Scene& scene, GameObject& parent, const Palette& palette, const SceneryShapes& shapes,
                       const CrossSection& s, const Sweep& sweep, const TrafficRoadPath& path, Random& random,
                       bool night, float lampPhase) {
    const Mesh& trunk = *shapes.trunk;
    const Mesh& crown = *shapes.crown;
    const Mesh& block = *shapes.block;
    const Mesh& pole = *shapes.pole;
    const Mesh& arm = *shapes.arm;
    const Mesh& bulb = *shapes.bulb;

    auto trunks = std::make_shared<Mesh>("TreeTrunks");
    auto crowns = std::make_shared<Mesh>("TreeCrowns");
    auto buildings = std::make_shared<Mesh>("Buildings");
    auto windows = std::make_shared<Mesh>("Windows");
    MeshBuilder tb(*trunks), cb(*crowns), bb(*buildings), wb(*windows);

    const float spacing = path.spacing();
    const int step = std::max(1, static_cast<int>(std::lround(9.0f / spacing)));
    for (int k = 0; k + 1 < sweep.count(); k += step) {
        for (float side : {-1.0f, 1.0f}) {
            if (random.Chance(0.55f)) {
                const float lateral = side * (s.outer + random.Range(7.0f, 45.0f));
                const float scale = random.Range(0.75f, 1.4f);
                const Vector3 base = sweep.Point(k, lateral, s.foot - kVergeDrop * 0.5f);
                if (ClearOfRoad(path, s, base, 2.0f * scale)) {
                    tb.AppendMesh(trunk, glm::scale(glm::translate(Matrix4x4(1.0f),
                                                                   base + Vector3(0.0f, 1.2f * scale, 0.0f)),
                                                    Vector3(scale)));
                    cb.AppendMesh(crown, glm::scale(glm::translate(Matrix4x4(1.0f),
                                                                   base + Vector3(0.0f, 3.6f * scale, 0.0f)),
                                                    Vector3(scale, scale * random.Range(0.9f, 1.3f), scale)));
                }
            }
            if (random.Chance(0.035f)) {
                const Vector3 size(random.Range(12.0f, 26.0f), random.Range(9.0f, 38.0f),
                                   random.Range(12.0f, 24.0f));
                const float lateral = side * (s.outer + 40.0f + random.Range(0.0f, 40.0f) + 0.5f * size.x);
                const Vector3 base = sweep.Point(k, lateral, s.foot - kVergeDrop);
                if (ClearOfRoad(path, s, base, 0.5f * std::max(size.x, size.z) + 2.0f)) {
                    const Quaternion facing = math::LookRotation(sweep.Forward(k));
                    const Matrix4x4 at =
                        glm::translate(Matrix4x4(1.0f), base + Vector3(0.0f, 0.5f * size.y, 0.0f)) *
                        glm::mat4_cast(facing);
                    bb.AppendMesh(block, glm::scale(at, size));
                    // Rows of windows on the faces towards the road and along it.
                    for (float y = 3.0f; y + 2.0f < size.y; y += 3.2f) {
                        const Matrix4x4 row = glm::translate(at, Vector3(0.0f, y - 0.5f * size.y, 0.0f));
                        wb.AppendMesh(block, glm::scale(row, Vector3(size.x + 0.1f, 1.1f, size.z * 0.8f)));
                        wb.AppendMesh(block, glm::scale(row, Vector3(size.x * 0.8f, 1.1f, size.z + 0.1f)));
                    }
                }
            }
        }
    }
    if (!trunks->vertices().empty()) {
        AddDrawn(scene, parent, "TreeTrunks", Finished(trunks, tb), palette.bark);
        AddDrawn(scene, parent, "TreeCrowns", Finished(crowns, cb), palette.leaves);
    }
    if (!buildings->vertices().empty()) {
        AddDrawn(scene, parent, "Buildings", Finished(buildings, bb), palette.building);
        AddDrawn(scene, parent, "Windows", Finished(windows, wb), palette.window);
    }

    // Street lamps on the right-hand verge, their arms reaching over the shoulder.
    auto poles = std::make_shared<Mesh>("LampPoles");
    auto bulbs = std::make_shared<Mesh>("LampHeads");
    MeshBuilder pb(*poles), lb(*bulbs);
    const float length = spacing * static_cast<float>(sweep.count() - 1);
    for (float along = lampPhase; along < length; along += RoadScenery::kLampSpacing) {
        const int k = std::min(static_cast<int>(along / spacing), sweep.count() - 1);
        const Vector3 foot = sweep.Point(k, s.outer + 0.6f, 0.0f);
        const Quaternion facing = math::LookRotation(sweep.Forward(k));
        pb.AppendMesh(pole, glm::translate(Matrix4x4(1.0f), foot + Vector3(0.0f, 4.0f, 0.0f)));
        const Vector3 armCentre = foot - sweep.Right(k) * 1.0f + Vector3(0.0f, 8.0f, 0.0f);
        pb.AppendMesh(arm, glm::translate(Matrix4x4(1.0f), armCentre) * glm::mat4_cast(facing));
        const Vector3 head = foot - sweep.Right(k) * 1.9f + Vector3(0.0f, 7.9f, 0.0f);
        lb.AppendMesh(bulb, glm::translate(Matrix4x4(1.0f), head) * glm::mat4_cast(facing));
        if (night) {
            GameObject& lamp = scene.CreateGameObject("StreetLight", &parent);
            lamp.transform().SetLocalPosition(head - Vector3(0.0f, 0.3f, 0.0f));
            Light& light = lamp.AddComponent<Light>();
            light.type = LightType::Point;
            light.color = Vector3(1.0f, 0.8f, 0.52f);
            light.intensity = 110.0f;
            light.range = 26.0f;
        }
    }
    if (!poles->vertices().empty()) {
        AddDrawn(scene, parent, "LampPoles", Finished(poles, pb), palette.pole);
        AddDrawn(scene, parent, "LampHeads", Finished(bulbs, lb), palette.lampGlow);
    }
}

void BuildEnvironment(Scene& scene, bool night) {
    GameObject& environment = scene.CreateGameObject(RoadScenery::kEnvironmentObject);
    EnvironmentSettings settings = night ? EnvironmentSettings::Night() : EnvironmentSettings::Day();
    if (!night)
        settings.fogDensity = 0.0018f;  // the highway's haze: traffic appears out of it, not out of nothing
    environment.AddComponent<RenderEnvironment>(settings);
    GameObject& sun = scene.CreateGameObject(RoadScenery::kSunObject);
    sun.transform().SetLocalRotation(math::LookRotation(settings.sunDirection));
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = settings.sunColor;
    light.intensity = settings.sunIntensity;
}

/// A seed from the track's name, so each track has its own scenery and keeps it.
std::uint64_t SeedOf(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

void RoadScenery::Build(Scene& scene, const BuiltRoad& road, const RoadSceneryOptions& options) {
    const TrafficRoadPath& path = road.roadPath;
    if (path.pointCount() < 2) {
        Log::Warning("RoadScenery: the road has no centre path; nothing to draw");
        return;
    }
    const bool night = road.definition.night;
    BuildEnvironment(scene, night);
    const Palette palette(night);
    const CrossSection section = SectionOf(road.definition.road);
    GameObject& root = scene.CreateGameObject(kRootObject);

    // Pieces of whole dash periods, so the dashes run on evenly from piece to piece.
    const float period = kDashLength + kDashGap;
    const float wanted = std::max(period, std::round(options.pieceLength / period) * period);
    const int pointsPerPiece = std::max(2, static_cast<int>(std::lround(wanted / path.spacing())));
    Random random(SeedOf(road.definition.TrackName));
    const SceneryShapes shapes;
    Vector3 low(1e9f), high(-1e9f);
    float lampPhase = 0.0f;
    for (int first = 0; first < path.pointCount(); first += pointsPerPiece) {
        // The last piece closes the ring back to point 0.
        const int count = std::min(pointsPerPiece, path.pointCount() - first) + 1;
        const Sweep sweep(path, first, count);
        GameObject& piece = scene.CreateGameObject("RoadPiece", &root);
        BuildRoadPiece(scene, piece, palette, section, sweep);
        if (options.scenery) {
            BuildSceneryPiece(scene, piece, palette, shapes, section, sweep, path, random, night, lampPhase);
            const float length = path.spacing() * static_cast<float>(count - 1);
            lampPhase = std::fmod(lampPhase - length, kLampSpacing);
            if (lampPhase < 0.0f) lampPhase += kLampSpacing;
        }
        for (int k = 0; k < count; ++k) {
            low = glm::min(low, sweep.Point(k, 0.0f, 0.0f));
            high = glm::max(high, sweep.Point(k, 0.0f, 0.0f));
        }
    }

    // Flat ground under and around the whole ring, below its lowest verge.
    const Vector3 centre = 0.5f * (low + high);
    const Vector3 size = high - low + Vector3(2.0f * kGroundMargin);
    GameObject& ground =
        AddDrawn(scene, root, "Ground", ProceduralMeshes::Plane(size.x, size.z, 8), palette.ground);
    ground.transform().SetLocalPosition(
        Vector3(centre.x, low.y + section.foot - kVergeDrop - 0.6f, centre.z));
}

}  // namespace sr
