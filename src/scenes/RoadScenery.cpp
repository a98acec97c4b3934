/*
 * Draws a track's surroundings: sky and sun, the road's surfaces and barriers, roadside scenery,
 * lamps and the ground. Build cuts the ring of centre path points into pieces, and for each one a
 * Sweep turns cross-section coordinates (lateral, height) into world points from which the meshes
 * are filled. Neighbouring pieces share their end cross-section, so the swept surfaces meet.
 * Materials and template shapes are made once and reused, and scenery is batched into few meshes
 * per piece. Placement comes from one random stream seeded by the track's name, so the order of
 * the draws matters.
 */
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
#include "platform/render/EnvironmentSettings.h"
#include "platform/traffic/BuiltRoad.h"

namespace sr {
namespace {

constexpr float kMarkingHeight = 0.012f;  ///< paint sits just proud of the asphalt
constexpr float kMarkingWidth = 0.15f;
constexpr float kEdgeLineWidth = 0.2f;
constexpr float kEdgeLineInset = 0.3f;    ///< from the lane edge towards the centre
constexpr float kVergeWidth = 70.0f;      ///< grass (or sand) strip outside each barrier
constexpr float kQuayWidth = 34.0f;       ///< the harbour's quays, water beyond
constexpr float kVergeDrop = 1.2f;        ///< how far the verge falls away from the barrier's foot
constexpr float kGroundMargin = 3000.0f;  ///< the flat ground reaches this far past the ring
constexpr float kClearOfRoad = 4.0f;  ///< scenery keeps this far outside the barriers of any part of the ring

// Copies the material into shared ownership. Changes made to the local afterwards have no effect,
// so finish a material before passing it here.
std::shared_ptr<Material> Shared(const Material& m) { return std::make_shared<Material>(m); }

Vector4 Rgb(const float (&c)[3]) { return Vector4(c[0], c[1], c[2], 1.0f); }

Material Detailed(Material m, SurfaceDetail detail, float scale, float strength) {
    m.detail = detail;
    m.detailScale = scale;
    m.detailStrength = strength;
    return m;
}

/// The materials of the road and its surroundings, by the track's look and time of day.
struct Palette {
    std::shared_ptr<Material> asphalt, shoulder, marking, concrete, verge, ground, bark, leaves, building,
        window, pole, lampGlow, rock, scrub, containers, craneSteel, warningLamp;

    // Night changes values and not the set of materials: lamps, windows and lane paint gain
    // emission, the asphalt a little reflectivity. By day the windows and street lamps get zero
    // emission, so the same geometry serves both times.
    Palette(bool night, const TrackDefinition::Look& look, float laneWidth) {
        using Scenery = TrackDefinition::Scenery;
        // The track's grain strength goes to the asphalt, concrete, land and buildings. Water,
        // rock and containers use fixed strengths and do not follow it.
        const float grain = look.surfaceDetail;
        Material tarmac = Detailed(Material::LitColor(Rgb(look.asphalt), "Asphalt"), SurfaceDetail::Asphalt,
                                   laneWidth, grain);
        tarmac.specular = 0.15f;
        tarmac.shininess = 12.0f;
        if (night) tarmac.reflectivity = 0.04f;  // a little sheen where the lamps catch it
        asphalt = Shared(tarmac);
        // Factors above 1 lighten the asphalt, red a little more than blue, which warms it. An
        // asphalt of 0.1 in each channel becomes 0.17, 0.165, 0.155; the alpha stays 1.
        const Vector4 shoulderColour = Rgb(look.asphalt) * Vector4(1.7f, 1.65f, 1.55f, 1.0f);
        shoulder = Shared(Detailed(Material::LitColor(shoulderColour, "Shoulder"), SurfaceDetail::Concrete, 1.0f,
                                   grain));
        Material paint = Material::LitColor(Vector4(0.82f, 0.82f, 0.78f, 1.0f), "LaneMarking");
        if (night) paint.emission = Vector3(0.04f);  // retro-reflective beads catch the headlights
        marking = Shared(paint);
        concrete = Shared(Detailed(Material::LitColor(Rgb(look.barrier), "Concrete"), SurfaceDetail::Concrete,
                                   1.0f, grain));
        // One choice serves both the verge and the distant ground, so they look alike where they
        // meet. The harbour is the exception: its quays are concrete, but its ground becomes water
        // below.
        const SurfaceDetail land = look.scenery == Scenery::Canyon    ? SurfaceDetail::Sand
                                   : look.scenery == Scenery::Harbour ? SurfaceDetail::Concrete
                                                                      : SurfaceDetail::Grass;
        verge = Shared(Detailed(Material::LitColor(Rgb(look.verge), "Verge"), land, 1.0f, grain));
        if (look.scenery == Scenery::Harbour) {
            // Dark water round the quays: glossy, its ripples breaking up the lights' reflections.
            Material water = Detailed(Material::LitColor(Rgb(look.ground), "Water"), SurfaceDetail::Water, 3.0f, 1.0f);
            water.specular = 0.9f;
            water.shininess = 90.0f;
            water.reflectivity = 0.3f;
            ground = Shared(water);
        } else {
            ground = Shared(Detailed(Material::LitColor(Rgb(look.ground), "Ground"), land, 1.0f, grain));
        }
        bark = Shared(Material::LitColor(Vector4(0.17f, 0.11f, 0.06f, 1.0f), "Bark"));
        leaves = Shared(Material::LitColor(Vector4(0.06f, 0.18f, 0.05f, 1.0f), "Leaves"));
        building = Shared(Detailed(Material::LitColor(look.scenery == Scenery::Harbour
                                                          ? Vector4(0.2f, 0.22f, 0.24f, 1.0f)
                                                          : Vector4(0.42f, 0.41f, 0.39f, 1.0f),
                                                      "Building"),
                                   SurfaceDetail::Concrete, 1.0f, grain));
        Material glass = Material::Lamp(Vector4(0.08f, 0.09f, 0.1f, 1.0f),
                                        night ? Vector3(0.9f, 0.75f, 0.45f) : Vector3(0.0f));
        glass.name = "Windows";
        window = Shared(glass);
        pole = Shared(Material::Paint(PaintFinish::Metallic, Vector4(0.35f, 0.36f, 0.38f, 1.0f), "LampPole"));
        lampGlow = Shared(Material::Lamp(Vector4(1.0f, 0.9f, 0.7f, 1.0f),
                                         night ? Vector3(7.0f, 5.2f, 2.8f) : Vector3(0.0f)));
        rock = Shared(Detailed(Material::LitColor(Vector4(0.42f, 0.2f, 0.1f, 1.0f), "Rock"), SurfaceDetail::Rock,
                               1.0f, 1.0f));
        scrub = Shared(Material::LitColor(Vector4(0.16f, 0.15f, 0.06f, 1.0f), "Scrub"));
        // Containers take their colours from their vertices: every stack in one draw.
        containers = Shared(Detailed(Material::LitColor(Vector4(1.0f), "Containers"), SurfaceDetail::Concrete,
                                     1.0f, 0.6f));
        craneSteel = Shared(Material::Paint(PaintFinish::Gloss, Vector4(0.85f, 0.42f, 0.03f, 1.0f), "CraneSteel"));
        warningLamp = Shared(Material::Lamp(Vector4(0.6f, 0.02f, 0.02f, 1.0f),
                                            night ? Vector3(6.0f, 0.2f, 0.1f) : Vector3(0.6f, 0.02f, 0.01f)));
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
    float verge = kVergeWidth;  ///< width of the land outside each barrier
};

// Derives the lateral distances from the centre outwards, so each builds on the one before. For
// example, four lanes of 3.5 with a shoulder of 1 and a barrier 0.5 thick give lanes = 7, inner =
// 8 and outer = 8.5. The verge width keeps its default here; Build narrows it for the harbour.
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
    // Holds a reference to the path, which must outlive the sweep. At least two cross-sections are
    // needed, because interpolation along the piece reads a pair of neighbours.
    Sweep(const TrafficRoadPath& path, int first, int count) : path_(path), first_(first), count_(count) {}

    // Positive lateral values lie to the right of the driving direction, negative ones to the
    // left. Height is added along world up and not along a tilted road normal.
    Vector3 Point(int k, float lateral, float height) const {
        const int i = Index(k);
        return path_.positions()[static_cast<std::size_t>(i)] +
               path_.rights()[static_cast<std::size_t>(i)] * lateral + math::kUp * height;
    }
    Vector3 Right(int k) const { return path_.rights()[static_cast<std::size_t>(Index(k))]; }
    Vector3 Forward(int k) const { return path_.forwards()[static_cast<std::size_t>(Index(k))]; }
    int count() const { return count_; }  ///< cross-sections, both ends included
    int PathIndex(int k) const { return Index(k); }  ///< the centre path point of cross-section k

    /// A band between two profile points (lateral, height); it faces a quarter
    /// turn towards up from its direction (left to right faces up, upwards faces left).
    void Band(MeshBuilder& b, const Vector2& p0, const Vector2& p1) const {
        const Vector2 d = p1 - p0;
        const float len = glm::length(d);
        // Two equal profile points have no direction, and the division below would be by zero.
        if (len <= 0.0f) return;
        // The order of the two points decides which side the band faces, so swapping them turns a
        // wall's shading to the wrong side.
        const Vector2 n2(-d.y / len, d.x / len);
        const std::uint32_t start = b.vertexCount();
        for (int k = 0; k < count_; ++k) {
            const Vector3 normal = glm::normalize(Right(k) * n2.x + math::kUp * n2.y);
            // The texture coordinate along the road grows by 1 for every 10 units and starts again
            // at 0 in each piece; across the band it is the real width.
            const float v = static_cast<float>(k) * path_.spacing() * 0.1f;
            b.AddVertex(Point(k, p0.x, p0.y), normal, Vector2(0.0f, v));
            b.AddVertex(Point(k, p1.x, p1.y), normal, Vector2(len, v));
        }
        // Each cross-section added two vertices, which the quads before and after it share. With
        // start = 0, k = 1 gives a = 2 and joins vertices 2, 4, 5 and 3; n cross-sections make n -
        // 1 quads.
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
        // The small tolerance stops rounding in the summed start from adding a sliver of a dash at
        // the piece's very end, where the next piece begins its own.
        for (float start = 0.0f; start + 0.01f < total; start += period) {
            const float end = std::min(start + length, total);
            // A dash is one flat quad between its two ends, so on a bend it runs straight instead
            // of following the path points in between.
            const Vector3 a = At(start, lateral - 0.5f * width), b0 = At(end, lateral - 0.5f * width);
            const Vector3 c = At(end, lateral + 0.5f * width), d = At(start, lateral + 0.5f * width);
            b.AddFlatQuad(a, b0, c, d, math::kUp);
        }
    }

private:
    // Wraps past the end of the ring: on a path of 100 points, cross-section 10 of a piece
    // starting at point 90 is point 0.
    int Index(int k) const { return (first_ + k) % path_.pointCount(); }
    // Finds the cross-section before the distance and blends towards the next. With a spacing of 2
    // and 6 cross-sections, 5 gives k = 2 and t = 0.5. The piece's end, 10, would give k = 5,
    // whose neighbour is outside the piece; the clamp makes it k = 4 with t = 1, which is the last
    // cross-section.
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

// Call it after the last append, since it finishes the builder. The builder must have been made on
// this same mesh, as nothing here checks that.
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

    // A track without shoulders would otherwise get an object with an empty mesh.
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
        // The line's centre is 0.3 inside the lane edge and its paint 0.2 wide, so 0.2 of asphalt
        // remains visible outside it.
        const float centre = side * (s.lanes - kEdgeLineInset);
        sweep.Band(mb, {centre - 0.5f * kEdgeLineWidth, kMarkingHeight},
                   {centre + 0.5f * kEdgeLineWidth, kMarkingHeight});
    }
    // Dividers between lanes only, one fewer than the lanes. Four lanes of 3.5 put them at -3.5, 0
    // and 3.5; a single lane has none.
    for (int lane = 1; lane < s.laneCount; ++lane) {
        sweep.Dashes(mb, -s.lanes + static_cast<float>(lane) * s.laneWidth, kMarkingWidth,
                     RoadScenery::kDashLength, RoadScenery::kDashGap);
    }
    AddDrawn(scene, parent, "Markings", Finished(markings, mb), palette.marking);

    // Concrete walls on the collision walls' faces, and the verges falling away outside them.
    auto walls = std::make_shared<Mesh>("Barriers");
    MeshBuilder wb(*walls);
    // Point order sets the facing. On the left wall, going down makes the inner face look right,
    // towards the road, and going up makes the outer face look left. The right wall mirrors this,
    // and both tops run left to right to face up.
    sweep.Band(wb, {-s.inner, s.top}, {-s.inner, s.foot});
    sweep.Band(wb, {-s.outer, s.top}, {-s.inner, s.top});
    sweep.Band(wb, {-s.outer, s.foot}, {-s.outer, s.top});
    sweep.Band(wb, {s.inner, s.foot}, {s.inner, s.top});
    sweep.Band(wb, {s.inner, s.top}, {s.outer, s.top});
    sweep.Band(wb, {s.outer, s.top}, {s.outer, s.foot});
    AddDrawn(scene, parent, "Barriers", Finished(walls, wb), palette.concrete);

    auto verges = std::make_shared<Mesh>("Verges");
    MeshBuilder vb(*verges);
    const float far = s.outer + s.verge;
    // The verge starts at -0.15, above the barrier's foot at -0.3, so the wall reaches into it and
    // leaves no slit. It falls to -0.3 - 1.2 = -1.5 at its far edge. Both verges run left to right
    // so that they face up.
    sweep.Band(vb, {-far, s.foot - kVergeDrop}, {-s.outer, s.foot * 0.5f});
    sweep.Band(vb, {s.outer, s.foot * 0.5f}, {far, s.foot - kVergeDrop});
    AddDrawn(scene, parent, "Verges", Finished(verges, vb), palette.verge);
}

/// True when a point lies well outside the barriers of every part of the ring.
bool ClearOfRoad(const TrafficRoadPath& path, const CrossSection& s, const Vector3& point, float radius) {
    int hint = -1;  // a full search: the ring may pass close by somewhere else
    const TrafficRoadPath::Projection at = path.Project(point, hint);
    // The radius stands for the object's reach around the tested point. With outer = 8.5 and a
    // radius of 2, a point must be more than 8.5 + 4 + 2 = 14.5 from the centre line. The stretch
    // an object is placed from counts too, so offsets that are too small are rejected here.
    return std::fabs(at.lateral) > s.outer + kClearOfRoad + radius;
}

/// Trees, buildings and lamps beside one piece of road, batched per material.
/// The shapes the scenery is batched from (never drawn themselves).
struct SceneryShapes {
    // Sizes are tied to the placements further down: the trunk is lifted by 1.2, half its height,
    // the pole by 4.0, and the crown's radius of 1.8 is divided out where it serves as a boulder
    // or a bush. The block has unit sides, so scaling it by a size gives that size.
    std::shared_ptr<Mesh> trunk = ProceduralMeshes::Cylinder(0.2f, 2.4f, 7);
    std::shared_ptr<Mesh> crown = ProceduralMeshes::Sphere(1.8f, 8);
    std::shared_ptr<Mesh> block = ProceduralMeshes::Box(Vector3(1.0f));
    std::shared_ptr<Mesh> pole = ProceduralMeshes::Cylinder(0.1f, 8.0f, 8);
    std::shared_ptr<Mesh> arm = ProceduralMeshes::Box(Vector3(2.2f, 0.12f, 0.12f));
    std::shared_ptr<Mesh> bulb = ProceduralMeshes::Box(Vector3(0.7f, 0.12f, 0.35f));
};

/// Trees and office blocks beside a highway piece, batched per material.
void BuildHighwayPiece(Scene& scene, GameObject& parent, const Palette& palette, const SceneryShapes& shapes,
                       const CrossSection& s, const Sweep& sweep, const TrafficRoadPath& path, Random& random) {
    const Mesh& trunk = *shapes.trunk;
    const Mesh& crown = *shapes.crown;
    const Mesh& block = *shapes.block;

    auto trunks = std::make_shared<Mesh>("TreeTrunks");
    auto crowns = std::make_shared<Mesh>("TreeCrowns");
    auto buildings = std::make_shared<Mesh>("Buildings");
    auto windows = std::make_shared<Mesh>("Windows");
    MeshBuilder tb(*trunks), cb(*crowns), bb(*buildings), wb(*windows);

    const float spacing = path.spacing();
    // Turns a distance of about 9 units into whole path points. A spacing of 2 gives 4.5, rounded
    // to 5 points or 10 units; the lower limit of 1 keeps the loop moving when points lie far
    // apart.
    const int step = std::max(1, static_cast<int>(std::lround(9.0f / spacing)));
    // The last cross-section is left out because it is the next piece's first, which would be
    // planted twice.
    for (int k = 0; k + 1 < sweep.count(); k += step) {
        for (float side : {-1.0f, 1.0f}) {
            // All pieces draw from the same random stream. An added, removed or reordered draw
            // therefore shifts the scenery that follows it around the ring, not just the object at
            // hand.
            if (random.Chance(0.55f)) {
                const float lateral = side * (s.outer + random.Range(7.0f, 45.0f));
                const float scale = random.Range(0.75f, 1.4f);
                const Vector3 base = sweep.Point(k, lateral, s.foot - kVergeDrop * 0.5f);
                if (ClearOfRoad(path, s, base, 2.0f * scale)) {
                    tb.AppendMesh(trunk, glm::scale(glm::translate(Matrix4x4(1.0f),
                                                                   base + Vector3(0.0f, 1.2f * scale, 0.0f)),
                                                    Vector3(scale)));
                    // The crown's centre sits at 3.6 and its radius is 1.8 before stretching, so
                    // it begins near 1.8 while the trunk ends at 2.4. The overlap hides the joint,
                    // and it holds over the whole stretch range of 0.9 to 1.3.
                    cb.AppendMesh(crown, glm::scale(glm::translate(Matrix4x4(1.0f),
                                                                   base + Vector3(0.0f, 3.6f * scale, 0.0f)),
                                                    Vector3(scale, scale * random.Range(0.9f, 1.3f), scale)));
                }
            }
            if (random.Chance(0.035f)) {
                const Vector3 size(random.Range(12.0f, 26.0f), random.Range(9.0f, 38.0f),
                                   random.Range(12.0f, 24.0f));
                // Half the width is added so that the near wall, not the centre, is at least 40
                // beyond the barrier. A building 20 wide has its centre at 50 or more.
                const float lateral = side * (s.outer + 40.0f + random.Range(0.0f, 40.0f) + 0.5f * size.x);
                const Vector3 base = sweep.Point(k, lateral, s.foot - kVergeDrop);
                // Half the longer side of the footprint plus 2: a 20 by 16 building asks for a
                // radius of 12.
                if (ClearOfRoad(path, s, base, 0.5f * std::max(size.x, size.z) + 2.0f)) {
                    const Quaternion facing = math::LookRotation(sweep.Forward(k));
                    const Matrix4x4 at =
                        glm::translate(Matrix4x4(1.0f), base + Vector3(0.0f, 0.5f * size.y, 0.0f)) *
                        glm::mat4_cast(facing);
                    bb.AppendMesh(block, glm::scale(at, size));
                    // Rows of windows on the faces towards the road and along it.
                    for (float y = 3.0f; y + 2.0f < size.y; y += 3.2f) {
                        // The matrix has its origin at the building's centre, so a height above
                        // the base must lose half the building's height.
                        const Matrix4x4 row = glm::translate(at, Vector3(0.0f, y - 0.5f * size.y, 0.0f));
                        // The box is 0.1 wider than the building and sticks out 0.05 on both
                        // sides, which keeps the panes from flickering in the same plane as the
                        // wall. Its length of 0.8 leaves the corners bare.
                        wb.AppendMesh(block, glm::scale(row, Vector3(size.x + 0.1f, 1.1f, size.z * 0.8f)));
                        wb.AppendMesh(block, glm::scale(row, Vector3(size.x * 0.8f, 1.1f, size.z + 0.1f)));
                    }
                }
            }
        }
    }
    // Trunks and crowns are appended together, so one check covers both meshes. Windows follow
    // their buildings in the same way below.
    if (!trunks->vertices().empty()) {
        AddDrawn(scene, parent, "TreeTrunks", Finished(trunks, tb), palette.bark);
        AddDrawn(scene, parent, "TreeCrowns", Finished(crowns, cb), palette.leaves);
    }
    if (!buildings->vertices().empty()) {
        AddDrawn(scene, parent, "Buildings", Finished(buildings, bb), palette.building);
        AddDrawn(scene, parent, "Windows", Finished(windows, wb), palette.window);
    }

}

/// Street lamps on the right-hand verge, their arms reaching over the shoulder; lit at night.
void BuildLamps(Scene& scene, GameObject& parent, const Palette& palette, const SceneryShapes& shapes,
                const CrossSection& s, const Sweep& sweep, const TrafficRoadPath& path, bool night, float lampPhase) {
    const Mesh& pole = *shapes.pole;
    const Mesh& arm = *shapes.arm;
    const Mesh& bulb = *shapes.bulb;
    const float spacing = path.spacing();
    auto poles = std::make_shared<Mesh>("LampPoles");
    auto bulbs = std::make_shared<Mesh>("LampHeads");
    MeshBuilder pb(*poles), lb(*bulbs);
    const float length = spacing * static_cast<float>(sweep.count() - 1);
    // The phase is the distance from this piece's start to its first lamp. A phase at or beyond
    // the piece's length means no lamp here.
    for (float along = lampPhase; along < length; along += RoadScenery::kLampSpacing) {
        // Rounds down to a path point, so a lamp stands on a cross-section and can be up to one
        // spacing before its nominal place.
        const int k = std::min(static_cast<int>(along / spacing), sweep.count() - 1);
        const Vector3 foot = sweep.Point(k, s.outer + 0.6f, 0.0f);
        const Quaternion facing = math::LookRotation(sweep.Forward(k));
        pb.AppendMesh(pole, glm::translate(Matrix4x4(1.0f), foot + Vector3(0.0f, 4.0f, 0.0f)));
        // The arm is 2.2 long and centred 1.0 in from the pole, so it reaches from just behind the
        // pole to 2.1 towards the road. The head hangs near that end, at 1.9.
        const Vector3 armCentre = foot - sweep.Right(k) * 1.0f + Vector3(0.0f, 8.0f, 0.0f);
        pb.AppendMesh(arm, glm::translate(Matrix4x4(1.0f), armCentre) * glm::mat4_cast(facing));
        const Vector3 head = foot - sweep.Right(k) * 1.9f + Vector3(0.0f, 7.9f, 0.0f);
        lb.AppendMesh(bulb, glm::translate(Matrix4x4(1.0f), head) * glm::mat4_cast(facing));
        // By day the poles and heads are still drawn, but no light objects are made.
        if (night) {
            GameObject& lamp = scene.CreateGameObject("StreetLight", &parent);
            // The head's position is in ring coordinates but is set as a local position. That
            // holds because the piece and the scenery root are left at their default transforms;
            // moving either would move the lights and meshes with it.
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

/// A smooth value in 0..1 along the ring from a centre path index: pieces that
/// share a cross-section get the same value there, so what is built from it meets.
float RingNoise(std::uint64_t seed, float x) {
    // Hashes the seed and a whole number into a repeatable value. Shifting by 40 leaves 24 bits,
    // which a float holds exactly, so dividing by 2^24 gives a result from 0 up to but not
    // including 1.
    auto at = [seed](std::int64_t i) {
        std::uint64_t h = seed ^ (static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull);
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        return static_cast<float>((h ^ (h >> 31)) >> 40) / static_cast<float>(1ull << 24);
    };
    const float i = std::floor(x);
    const float t = x - i;
    // Eases the blend so that the slope is zero at whole numbers and the curve has no kinks. For x
    // = 2.25, t = 0.25 gives u = 0.0625 * 2.5 = 0.156, so the result is 15.6% of the way from
    // value 2 to value 3.
    const float u = t * t * (3.0f - 2.0f * t);
    return glm::mix(at(static_cast<std::int64_t>(i)), at(static_cast<std::int64_t>(i) + 1), u);
}

/// The canyon: tall rock walls on both sides, stepped and jagged, with boulders and scrub on the sand.
void BuildCanyonPiece(Scene& scene, GameObject& parent, const Palette& palette, const SceneryShapes& shapes,
                      const CrossSection& s, const Sweep& sweep, const TrafficRoadPath& path, Random& random,
                      std::uint64_t seed) {
    auto walls = std::make_shared<Mesh>("RockWalls");
    MeshBuilder wb(*walls);
    const int step = std::max(1, static_cast<int>(std::lround(7.0f / path.spacing())));
    std::vector<int> sections;
    // The last cross-section is added separately so that the wall reaches the next piece whatever
    // the step is. Eleven cross-sections with a step of 4 give 0, 4, 8 and 10.
    for (int k = 0; k < sweep.count() - 1; k += step) sections.push_back(k);
    sections.push_back(sweep.count() - 1);
    constexpr int kProfilePoints = 5;
    for (float side : {-1.0f, 1.0f}) {
        // Each side gets its own seed, so the two walls do not mirror each other.
        const std::uint64_t sideSeed = seed ^ (side > 0.0f ? 0x51u : 0xA7u);
        // The wall's cross-section at one cross-section of the road: foot, two ledges, the rim, the plateau.
        auto profile = [&](int k, Vector3 (&out)[kProfilePoints]) {
            // Noise is read by position on the ring and not by position in the piece, so both
            // pieces at a shared cross-section compute the same profile. The index wraps to 0 at
            // the end of the ring, where the last piece meets the first.
            const float g = static_cast<float>(sweep.PathIndex(k));
            // The foot stands 12 to 34 beyond the barrier. The divisors count path points, not
            // units of length, so a path with closer points gets shorter bays and peaks.
            const float setBack = s.outer + 12.0f + 22.0f * RingNoise(sideSeed, g / 40.0f);
            // A broad swell of up to 46 and a quick jag of up to 6 on a base of 16 keep the rim
            // between 16 and 68 high.
            const float height = 16.0f + 46.0f * RingNoise(sideSeed + 1, g / 25.0f) + 6.0f * RingNoise(sideSeed + 2, g / 3.0f);
            const float ledge = 2.0f + 6.0f * RingNoise(sideSeed + 3, g / 6.0f);
            // The foot goes 1 below the verge's lowest edge, to -2.5, so the rock rises out of the
            // sand without a gap. The last point lies 42 behind the rim and 6 higher, which hides
            // the land behind the wall.
            const Vector2 cut[kProfilePoints] = {{setBack, s.foot - kVergeDrop - 1.0f},
                                                 {setBack + ledge * 0.4f, height * 0.45f},
                                                 {setBack + ledge, height * 0.8f},
                                                 {setBack + ledge + 3.0f, height},
                                                 {setBack + ledge + 45.0f, height + 6.0f}};
            for (int j = 0; j < kProfilePoints; ++j) out[j] = sweep.Point(k, side * cut[j].x, cut[j].y);
        };
        Vector3 previous[kProfilePoints];
        bool previousClear = false;
        for (std::size_t n = 0; n < sections.size(); ++n) {
            Vector3 current[kProfilePoints];
            profile(sections[n], current);
            // Tests the wall's foot and the far end of its plateau, since the ring may come back
            // close behind the rock. A failure leaves an opening in the wall.
            const bool clear = ClearOfRoad(path, s, current[0], 1.0f) &&
                               ClearOfRoad(path, s, current[kProfilePoints - 1], 1.0f);
            // A strip needs both its cross-sections to be clear. The test on n also keeps the
            // first round from reading previous before it has been filled.
            if (n > 0 && clear && previousClear) {
                const Vector3 towardsRoad = -side * sweep.Right(sections[n]) + math::kUp * 0.3f;
                for (int j = 0; j + 1 < kProfilePoints; ++j) {
                    // The first three strips look towards the road, the fourth, from the rim to
                    // the plateau's end, looks up.
                    wb.AddFlatQuad(previous[j], current[j], current[j + 1], previous[j + 1],
                                   j + 2 < kProfilePoints ? towardsRoad : math::kUp);
                }
            }
            std::copy(std::begin(current), std::end(current), std::begin(previous));
            previousClear = clear;
        }
    }
    if (!walls->vertices().empty()) AddDrawn(scene, parent, "RockWalls", Finished(walls, wb), palette.rock);

    // Boulders fallen from the walls and dry scrub on the sand between.
    auto boulders = std::make_shared<Mesh>("Boulders");
    auto scrub = std::make_shared<Mesh>("Scrub");
    MeshBuilder bb(*boulders), sb(*scrub);
    const int every = std::max(1, static_cast<int>(std::lround(10.0f / path.spacing())));
    for (int k = 0; k + 1 < sweep.count(); k += every) {
        for (float side : {-1.0f, 1.0f}) {
            const float lateral = side * (s.outer + random.Range(4.0f, 16.0f));
            const Vector3 base = sweep.Point(k, lateral, s.foot - kVergeDrop * 0.3f);
            if (!ClearOfRoad(path, s, base, 2.0f)) continue;
            // The second chance is drawn only when the first fails: 30% of the clear spots get a
            // boulder, 0.7 * 0.5 = 35% a bush, and the remaining 35% stay empty.
            if (random.Chance(0.3f)) {
                const float size = random.Range(0.6f, 2.4f);
                // Dividing by the crown's radius of 1.8 makes size the boulder's radius. Its
                // centre is at the base point, so the lower half is sunk in the sand.
                bb.AppendMesh(*shapes.crown, glm::scale(glm::translate(Matrix4x4(1.0f), base),
                                                        Vector3(size, size * random.Range(0.4f, 0.8f), size) / 1.8f));
            } else if (random.Chance(0.5f)) {
                const float size = random.Range(0.3f, 0.8f);
                sb.AppendMesh(*shapes.crown, glm::scale(glm::translate(Matrix4x4(1.0f), base + Vector3(0.0f, 0.2f, 0.0f)),
                                                        Vector3(size, size * 0.6f, size) / 1.8f));
            }
        }
    }
    if (!boulders->vertices().empty()) AddDrawn(scene, parent, "Boulders", Finished(boulders, bb), palette.rock);
    if (!scrub->vertices().empty()) AddDrawn(scene, parent, "Scrub", Finished(scrub, sb), palette.scrub);
}

/// The harbour: containers stacked on the quays, gantry cranes reaching out over the water, warehouses,
/// and the quays' edges down to the water.
void BuildHarbourPiece(Scene& scene, GameObject& parent, const Palette& palette, const SceneryShapes& shapes,
                       const CrossSection& s, const Sweep& sweep, const TrafficRoadPath& path, Random& random) {
    // Colours go into the vertices, and the white container material lets them through; that is
    // how differently coloured boxes fit in a single mesh.
    static const Vector4 kContainerColours[] = {{0.45f, 0.08f, 0.04f, 1.0f}, {0.05f, 0.16f, 0.42f, 1.0f},
                                                {0.08f, 0.3f, 0.12f, 1.0f},  {0.55f, 0.55f, 0.55f, 1.0f},
                                                {0.7f, 0.3f, 0.03f, 1.0f},   {0.75f, 0.72f, 0.65f, 1.0f},
                                                {0.5f, 0.42f, 0.05f, 1.0f}};
    auto stacks = std::make_shared<Mesh>("Containers");
    auto steel = std::make_shared<Mesh>("Cranes");
    auto lamps = std::make_shared<Mesh>("CraneLamps");
    auto sheds = std::make_shared<Mesh>("Warehouses");
    auto windows = std::make_shared<Mesh>("Windows");
    auto quay = std::make_shared<Mesh>("QuayEdges");
    MeshBuilder cb(*stacks), sb(*steel), lb(*lamps), hb(*sheds), wb(*windows), qb(*quay);
    const float quayEdge = s.outer + s.verge;
    // Both edges face outwards, the left one built upwards and the right one downwards. They reach
    // 4 below the quay, while the water is placed 3 below the quay at the road's lowest point, so
    // there the wall's end is under water.
    sweep.Band(qb, {-quayEdge, s.foot - kVergeDrop - 4.0f}, {-quayEdge, s.foot - kVergeDrop});
    sweep.Band(qb, {quayEdge, s.foot - kVergeDrop}, {quayEdge, s.foot - kVergeDrop - 4.0f});

    const float spacing = path.spacing();
    // Container boxes are 12.2 long, so steps of about 13 leave a narrow gap between the stacks
    // along the road.
    const int step = std::max(1, static_cast<int>(std::lround(13.0f / spacing)));
    for (int k = 0; k + 1 < sweep.count(); k += step) {
        const Quaternion facing = math::LookRotation(sweep.Forward(k));
        for (float side : {-1.0f, 1.0f}) {
            if (!random.Chance(0.7f)) continue;
            // A row of stacks across the quay, forty-foot boxes lying along the road.
            const int rows = random.Range(1, 4);
            const float start = s.outer + random.Range(9.0f, 16.0f);
            for (int row = 0; row < rows; ++row) {
                const float lateral = side * (start + static_cast<float>(row) * 2.8f);
                // Follows the quay's slope to the first row. A start 13.6 beyond the barrier on a
                // quay of 34 is 0.4 of the way, giving -0.3 - 1.2 * 0.4 = -0.78.
                const Vector3 base = sweep.Point(k, lateral, s.foot - kVergeDrop * (start - s.outer) / s.verge);
                if (!ClearOfRoad(path, s, base, 7.0f)) continue;
                const int high = random.Range(1, 5);
                for (int level = 0; level < high; ++level) {
                    // The upper bound is the number of colours, so this relies on the whole-number
                    // Range leaving its upper bound out.
                    cb.SetColor(kContainerColours[random.Range(0, static_cast<int>(std::size(kContainerColours)))]);
                    // Boxes are 2.6 high and set 2.62 apart, a hair's gap between levels. The
                    // first centre is at half a box, 1.3, the next at 3.92.
                    cb.AddBox(base + Vector3(0.0f, 1.3f + 2.62f * static_cast<float>(level), 0.0f),
                              Vector3(2.44f, 2.6f, 12.2f), facing);
                }
            }
        }
        // Now and then a gantry crane at the quay's edge, its boom out over the water.
        if (random.Chance(0.09f)) {
            const float side = random.Chance(0.5f) ? 1.0f : -1.0f;
            // Points away from the road on the chosen side, so the offsets below read as distance
            // towards the water on either quay.
            const Vector3 right = sweep.Right(k) * side;
            const Vector3 foot = sweep.Point(k, side * (quayEdge - 10.0f), s.foot - kVergeDrop);
            // The boom spans from 17 behind the foot to 49 in front. Radii of 8 around -12 and 45
            // cover both ends. Skipping the crane also skips the chance of a warehouse at this
            // cross-section.
            if (!ClearOfRoad(path, s, foot - right * 12.0f, 8.0f) ||
                !ClearOfRoad(path, s, foot + right * 45.0f, 8.0f))
                continue;
            const float height = random.Range(34.0f, 44.0f);
            for (float along : {-7.0f, 7.0f}) {
                for (float across : {-6.0f, 6.0f}) {
                    const Vector3 leg = foot + sweep.Forward(k) * along + right * across;
                    sb.AddBox(leg + Vector3(0.0f, 0.5f * height, 0.0f), Vector3(1.1f, height, 1.1f), facing);
                }
                sb.AddBox(foot + sweep.Forward(k) * along + Vector3(0.0f, height * 0.55f, 0.0f),
                          Vector3(13.0f, 0.9f, 0.9f), math::LookRotation(right));
            }
            // The boom from behind the legs out over the water, and the machinery house on top.
            const Vector3 boomCentre = foot + right * 16.0f + Vector3(0.0f, height + 1.0f, 0.0f);
            // Turned so that its long side points outwards. Centred 16 from the foot and 66 long,
            // it reaches 49 out, which is 39 past the quay's edge.
            sb.AddBox(boomCentre, Vector3(2.4f, 2.2f, 66.0f), math::LookRotation(right));
            sb.AddBox(foot + Vector3(0.0f, height + 3.5f, 0.0f), Vector3(9.0f, 5.0f, 15.0f), facing);
            // One lamp rests near the boom's tip and the other on the machinery house, whose roof
            // is at height + 6; half the lamp's size, 0.4, is added to that.
            lb.AddBox(foot + right * 48.5f + Vector3(0.0f, height + 2.6f, 0.0f), Vector3(0.8f), facing);
            lb.AddBox(foot + Vector3(0.0f, height + 6.4f, 0.0f), Vector3(0.8f), facing);
        }
        // Long warehouses further back, their windows lit at night.
        if (random.Chance(0.04f)) {
            const float side = random.Chance(0.5f) ? 1.0f : -1.0f;
            const Vector3 size(random.Range(18.0f, 28.0f), random.Range(9.0f, 14.0f), random.Range(50.0f, 80.0f));
            const Vector3 base = sweep.Point(k, side * (s.outer + 30.0f + 0.5f * size.x), s.foot - kVergeDrop * 0.6f);
            if (!ClearOfRoad(path, s, base, 0.5f * size.z + 2.0f)) continue;
            const Matrix4x4 at =
                glm::translate(Matrix4x4(1.0f), base + Vector3(0.0f, 0.5f * size.y, 0.0f)) * glm::mat4_cast(facing);
            hb.AppendMesh(*shapes.block, glm::scale(at, size));
            // The band is 0.2 of the height above the centre, so 70% of the way up the wall, and
            // stands 0.05 proud of it on both sides.
            const Matrix4x4 band = glm::translate(at, Vector3(0.0f, 0.2f * size.y, 0.0f));
            wb.AppendMesh(*shapes.block, glm::scale(band, Vector3(size.x + 0.1f, 1.0f, size.z * 0.9f)));
        }
    }
    // Drawn without a check because the two edge bands are made for each piece, whatever the
    // random draws brought.
    AddDrawn(scene, parent, "QuayEdges", Finished(quay, qb), palette.concrete);
    if (!stacks->vertices().empty()) AddDrawn(scene, parent, "Containers", Finished(stacks, cb), palette.containers);
    // Each crane adds steel and lamps together, so the steel's check answers for both.
    if (!steel->vertices().empty()) {
        AddDrawn(scene, parent, "Cranes", Finished(steel, sb), palette.craneSteel);
        AddDrawn(scene, parent, "CraneLamps", Finished(lamps, lb), palette.warningLamp);
    }
    if (!sheds->vertices().empty()) {
        AddDrawn(scene, parent, "Warehouses", Finished(sheds, hb), palette.building);
        AddDrawn(scene, parent, "Windows", Finished(windows, wb), palette.window);
    }
}

/// The sky, sun (or moon) and haze of the track's look and time of day.
EnvironmentSettings EnvironmentOf(const TrackDefinition& track) {
    // Starts from the preset for the time of day and then overrides it for two looks. A canyon at
    // night or a harbour by day keeps the preset's colours.
    EnvironmentSettings settings = track.night ? EnvironmentSettings::Night() : EnvironmentSettings::Day();
    if (track.look.scenery == TrackDefinition::Scenery::Canyon && !track.night) {
        // Desert light: a warm, lower sun, a dusty horizon and sand-coloured haze.
        settings.skyZenith = {0.16f, 0.32f, 0.62f};
        settings.skyHorizon = {0.82f, 0.66f, 0.5f};
        settings.groundColor = {0.4f, 0.24f, 0.14f};
        settings.fogColor = {0.78f, 0.6f, 0.44f};
        settings.ambientGround = {0.3f, 0.17f, 0.09f};
        settings.sunColor = {1.0f, 0.86f, 0.66f};
        settings.sunDirection = glm::normalize(Vector3(-0.55f, -0.5f, 0.67f));
    } else if (track.look.scenery == TrackDefinition::Scenery::Harbour && track.night) {
        settings.fogColor = {0.02f, 0.03f, 0.05f};  // sea mist under the sodium lamps
        settings.skyHorizon = {0.05f, 0.05f, 0.08f};
    }
    // Set last, so the track's own density replaces the preset's for all looks.
    settings.fogDensity = track.look.fogDensity;
    return settings;
}

void BuildEnvironment(Scene& scene, const TrackDefinition& track) {
    GameObject& environment = scene.CreateGameObject(RoadScenery::kEnvironmentObject);
    const EnvironmentSettings settings = EnvironmentOf(track);
    environment.AddComponent<RenderEnvironment>(settings);
    GameObject& sun = scene.CreateGameObject(RoadScenery::kSunObject);
    // The same vector goes to the environment settings and to this rotation, which keeps the drawn
    // sky and the light in agreement. It is the way the light travels, so a negative y shines
    // downwards.
    sun.transform().SetLocalRotation(math::LookRotation(settings.sunDirection));
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = settings.sunColor;
    light.intensity = settings.sunIntensity;
}

/// A seed from the track's name, so each track has its own scenery and keeps it.
std::uint64_t SeedOf(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    // Multiplying after each character makes their order count. The cast to unsigned char gives
    // the same seed whether plain char is signed or not. Renaming a track rearranges its scenery.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

void RoadScenery::Build(Scene& scene, const BuiltRoad& road, const RoadSceneryOptions& options) {
    const TrafficRoadPath& path = road.roadPath;
    // With fewer than two points there is no direction to sweep along. This returns before the
    // environment is built, so such a scene gets no sky or sun from here either.
    if (path.pointCount() < 2) {
        Log::Warning("RoadScenery: the road has no centre path; nothing to draw");
        return;
    }
    const TrackDefinition& track = road.definition;
    const bool night = track.night;
    BuildEnvironment(scene, track);
    const Palette palette(night, track.look, track.road.laneWidth);
    using Scenery = TrackDefinition::Scenery;
    CrossSection section = SectionOf(track.road);
    if (track.look.scenery == Scenery::Harbour) section.verge = kQuayWidth;
    GameObject& root = scene.CreateGameObject(kRootObject);

    // Pieces of whole dash periods, so the dashes run on evenly from piece to piece.
    const float period = kDashLength + kDashGap;
    // Rounds the requested length to whole dash periods, and to one period at the least. With a
    // period of 12, a request of 100 gives 8.33 periods, rounded to 8, so 96.
    const float wanted = std::max(period, std::round(options.pieceLength / period) * period);
    const int pointsPerPiece = std::max(2, static_cast<int>(std::lround(wanted / path.spacing())));
    // One stream for the whole ring: made anew inside the loop, it would give the pieces the same
    // run of random values.
    Random random(SeedOf(road.definition.TrackName));
    const SceneryShapes shapes;
    // Starts inside out, so the first point replaces both corners.
    Vector3 low(1e9f), high(-1e9f);
    float lampPhase = 0.0f;
    for (int first = 0; first < path.pointCount(); first += pointsPerPiece) {
        // The last piece closes the ring back to point 0.
        const int count = std::min(pointsPerPiece, path.pointCount() - first) + 1;
        const Sweep sweep(path, first, count);
        GameObject& piece = scene.CreateGameObject("RoadPiece", &root);
        BuildRoadPiece(scene, piece, palette, section, sweep);
        if (options.scenery) {
            switch (track.look.scenery) {
                case Scenery::Highway:
                    BuildHighwayPiece(scene, piece, palette, shapes, section, sweep, path, random);
                    break;
                case Scenery::Harbour:
                    BuildHarbourPiece(scene, piece, palette, shapes, section, sweep, path, random);
                    break;
                case Scenery::Canyon:
                    // The seed is passed besides the stream because the rock walls must match at
                    // the pieces' joints, which successive random draws could not ensure.
                    BuildCanyonPiece(scene, piece, palette, shapes, section, sweep, path, random, SeedOf(track.TrackName));
                    break;
            }
            // The canyon is lit by the sun alone; the other roads have their lamps.
            if (track.look.scenery != Scenery::Canyon || night)
                BuildLamps(scene, piece, palette, shapes, section, sweep, path, night, lampPhase);
            const float length = path.spacing() * static_cast<float>(count - 1);
            // Carries the lamp rhythm into the next piece. With lamps every 30 and a piece of 96,
            // they stand at 0, 30, 60 and 90. fmod(-96, 30) is -6, as it keeps the sign, and
            // adding 30 gives 24: the next lamp is at 96 + 24 = 120.
            lampPhase = std::fmod(lampPhase - length, kLampSpacing);
            if (lampPhase < 0.0f) lampPhase += kLampSpacing;
        }
        for (int k = 0; k < count; ++k) {
            // Only the centre line is measured; the wide ground margin takes in the verges and
            // scenery beside it.
            low = glm::min(low, sweep.Point(k, 0.0f, 0.0f));
            high = glm::max(high, sweep.Point(k, 0.0f, 0.0f));
        }
    }

    // Flat ground under and around the whole ring, below its lowest verge.
    const Vector3 centre = 0.5f * (low + high);
    // The margin is counted once for each side, hence the factor of 2.
    const Vector3 size = high - low + Vector3(2.0f * kGroundMargin);
    GameObject& ground =
        AddDrawn(scene, root, "Ground", ProceduralMeshes::Plane(size.x, size.z, 8), palette.ground);
    // The harbour's water lies a few metres under its quays' edges.
    const float below = track.look.scenery == Scenery::Harbour ? 3.0f : 0.6f;
    // Measured from the lowest point of the road, so the plane stays under the higher stretches
    // too. It lies 0.3 + 1.2 + 0.6 = 2.1 below that point, or 4.5 in the harbour.
    ground.transform().SetLocalPosition(Vector3(centre.x, low.y + section.foot - kVergeDrop - below, centre.z));
}

}  // namespace sr
