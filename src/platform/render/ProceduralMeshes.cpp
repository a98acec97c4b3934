/*
 * Builds render meshes entirely from numbers: basic solids, strips swept along a path, and car
 * parts. Every factory makes a Mesh, writes into it through a MeshBuilder and calls Finish before
 * returning it. Car geometry hangs on BodyProfile, which answers how wide, high and low the body
 * is at any Z; body, trim, spoiler and lamps all sample it, so they fit together only when given
 * the same CarBodyShape. In car space +Z is the nose, Y is up and Z = 0 is the middle of the
 * length. Calls to NextSubMesh fix the material slot order that users of a mesh must follow.
 */
#include "platform/render/ProceduralMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/render/MeshBuilder.h"

namespace sr {
namespace {

using math::kPi;

// The edges may be given in falling order: numerator and denominator are then both negative, so
// the result still runs from 0 at edge0 to 1 at edge1. BodyProfile::Top relies on this for the
// rear deck. With edges -1 and -2, x = -1.5 gives t = 0.5 and a result of 0.5.
float Smoothstep(float edge0, float edge1, float x) {
    // Equal edges would divide by zero below, so the ramp becomes a hard step instead.
    if (edge0 == edge1) return x < edge0 ? 0.0f : 1.0f;
    const float t = math::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

/// Position and frame of a polyline at each of its points: the tangent
/// follows the neighbours, right = up x forward, up = forward x right.
struct PathFrame {
    Vector3 position;
    Vector3 forward;
    Vector3 right;
    Vector3 up;
    float distance;  ///< metres from the path's start
};

// Inner points take their tangent from the previous to the next point, which splits a bend evenly
// between its two segments; the end points use their single neighbour. Distance sums the straight
// pieces, so it never decreases from frame to frame, and FrameAt depends on that order.
std::vector<PathFrame> PathFrames(std::span<const Vector3> path) {
    std::vector<PathFrame> frames;
    frames.reserve(path.size());
    float distance = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Vector3 previous = path[i > 0 ? i - 1 : i];
        const Vector3 next = path[i + 1 < path.size() ? i + 1 : i];
        Vector3 forward = math::Normalized(next - previous);
        // A usable tangent has length 1, so a length under 0.5 means no direction came out, as
        // when the neighbours coincide. The fixed fallback keeps the cross products below
        // meaningful.
        if (glm::length(forward) < 0.5f) forward = math::kForward;
        Vector3 right = math::Normalized(glm::cross(math::kUp, forward));
        if (glm::length(right) < 0.5f) right = math::kRight;  // a vertical path has no defined right
        const Vector3 up = glm::cross(forward, right);
        if (i > 0) distance += glm::length(path[i] - path[i - 1]);
        frames.push_back({path[i], forward, right, up, distance});
    }
    return frames;
}

/// Frame at `distance` along the path, interpolated between its points.
PathFrame FrameAt(const std::vector<PathFrame>& frames, float distance) {
    // Needs at least one frame. Distances before the start or past the end are held at the end
    // frames, with no extrapolation.
    if (distance <= frames.front().distance) return frames.front();
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // The first point at or beyond the distance ends the search, so the sought place lies
        // between it and the point before. With points at 0 and 10, a distance of 4 gives t = 0.4.
        if (distance <= frames[i].distance) {
            const PathFrame& a = frames[i - 1];
            const PathFrame& b = frames[i];
            const float span = b.distance - a.distance;
            const float t = span > 0.0f ? (distance - a.distance) / span : 0.0f;
            PathFrame f;
            f.position = glm::mix(a.position, b.position, t);
            // Mixing two unit vectors gives a shorter one, so forward and right are brought back
            // to unit length; up is rebuilt from them to match instead of being mixed itself.
            f.forward = math::Normalized(glm::mix(a.forward, b.forward, t));
            f.right = math::Normalized(glm::mix(a.right, b.right, t));
            f.up = glm::cross(f.forward, f.right);
            f.distance = distance;
            return f;
        }
    }
    return frames.back();
}

/// The lower body of a car as functions of Z: sill and top heights and half width.
class BodyProfile {
public:
    // cabinOffset places the cabin's middle relative to the car's middle. An offset of -0.2 with a
    // cabin length of 2.0 puts the front of the cabin at 0.8 and the rear at -1.2.
    explicit BodyProfile(const CarBodyShape& s) : s_(s), halfLength_(s.length * 0.5f) {
        cabinFront_ = s.cabinOffset + s.cabinLength * 0.5f;
        cabinRear_ = s.cabinOffset - s.cabinLength * 0.5f;
    }

    float halfLength() const { return halfLength_; }
    float cabinFront() const { return cabinFront_; }
    float cabinRear() const { return cabinRear_; }

    /// Half width in plan view: the nose and tail narrow, the arches bulge over the axles.
    float HalfWidth(float z) const { return PlainHalfWidth(z) + Flare(z); }

    /// Half width without the arches' bulge (what the cabin stands on).
    float PlainHalfWidth(float z) const {
        // Runs from 0 at mid-length to 1 at either end, and slightly above 1 for trim and lamps,
        // which sample just outside the body.
        const float s = std::abs(z) / halfLength_;
        const float taper = z >= 0.0f ? s_.noseTaper : s_.tailTaper;
        // The fifth power keeps the flanks nearly straight and gathers the narrowing at the ends.
        // Halfway to the nose only about 3% of the taper applies. A width of 1.8 with a taper of
        // 0.2 gives 0.9 in the middle and 0.72 at the very end.
        return s_.width * 0.5f * (1.0f - taper * std::pow(s, 5.0f));
    }

    float Top(float z) const {
        const float s = std::abs(z) / halfLength_;
        // The tenth power confines the rounding to the last stretch: at 90% of the half length
        // about 35% of it applies, at the end all of it.
        const float roundEnds = (z >= 0.0f ? s_.noseRounding : s_.tailRounding) * std::pow(s, 10.0f);
        if (z >= 0.0f) {
            // The hood leaves the beltline at the cabin's front edge and has dropped by the full
            // hoodDrop at the nose. Behind that edge the ramp is 0, so the body under the cabin
            // stays at beltline height.
            return s_.beltlineHeight - s_.hoodDrop * Smoothstep(cabinFront_, halfLength_, z) - roundEnds;
        }
        // Same ramp towards the tail, with the edges in falling order because Z decreases on the
        // way there.
        return s_.beltlineHeight - s_.deckDrop * Smoothstep(cabinRear_, -halfLength_, z) - roundEnds;
    }

    float Bottom(float z) const {
        const float s = std::abs(z) / halfLength_;
        // The underside sweeps up towards both ends, by the full 0.12 at the tips and hardly at
        // all between the axles.
        float bottom = s_.groundClearance + 0.12f * std::pow(s, 6.0f);
        // Wheel arches: the sill follows a circle a little larger than the tyre.
        const float archRadius = ArchRadius();
        for (float axle : {s_.wheelbase * 0.5f, -s_.wheelbase * 0.5f}) {
            const float d = z - axle;
            if (std::abs(d) < archRadius) {
                // The circle is centred 0.02 above wheel radius height, and max means an arch can
                // only raise the sill. For a wheel radius of 0.33 the arch radius is about 0.396,
                // so the opening peaks near 0.746 over the axle.
                bottom =
                    std::max(bottom, s_.wheelRadius + 0.02f + std::sqrt(archRadius * archRadius - d * d));
            }
        }
        // Leaves at least 0.12 of bodywork below the top line. Without it a large wheel under a
        // low hood could lift the sill above the top and turn the cross-section inside out.
        return std::min(bottom, Top(z) - 0.12f);
    }

    // Shared by the sill cut-out and the flare, so the bulge stays matched to the opening when the
    // wheel radius changes.
    float ArchRadius() const { return s_.wheelRadius * 1.14f + 0.02f; }

private:
    /// A smooth bulge over each axle, widest over the wheel centre.
    float Flare(float z) const {
        if (s_.archFlare <= 0.0f) return 0.0f;
        const float reach = ArchRadius() * 1.8f;
        float flare = 0.0f;
        for (float axle : {s_.wheelbase * 0.5f, -s_.wheelbase * 0.5f}) {
            const float d = std::abs(z - axle);
            // A raised cosine: 1 over the axle, 0.5 at half the reach and 0 at the reach, where it
            // also ends without a kink. Taking the larger of the two axles, not their sum, keeps
            // the bulge within archFlare on a short wheelbase.
            if (d < reach) flare = std::max(flare, 0.5f * (1.0f + std::cos(kPi * d / reach)));
        }
        return s_.archFlare * flare;
    }

    // Held by reference, so the shape must outlive the profile.
    const CarBodyShape& s_;
    float halfLength_;
    float cabinFront_;
    float cabinRear_;
};

/// Rounded-rectangle cross-section, counter-clockwise in XY seen from the
/// front (+Z looking back), so a loft towards +Z faces outward.
void CrossSection(float halfWidth, float bottom, float top, float cornerRadius, std::vector<Vector2>& out) {
    // Each corner yields 4 points, so a ring has 16 whatever its dimensions. AddLowerBody joins
    // neighbouring rings point by point and needs that constant count and order.
    constexpr int kCornerSteps = 3;
    out.clear();
    // Capping the radius at 45% of the height and of the half width stops opposite corners from
    // overlapping on thin sections, such as those over the wheel arches.
    const float r = std::min({cornerRadius, (top - bottom) * 0.45f, halfWidth * 0.45f});
    const float topHalfWidth = halfWidth * 0.965f;  // the flanks lean in a little towards the top
    // The order is bottom right, top right, top left, bottom left. It must match the start angles
    // below, which begin at -90 degrees and advance a quarter turn per corner.
    const Vector2 centres[4] = {{halfWidth - r, bottom + r},
                                {topHalfWidth - r, top - r},
                                {-topHalfWidth + r, top - r},
                                {-halfWidth + r, bottom + r}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -0.5f * kPi + corner * 0.5f * kPi;
        for (int k = 0; k <= kCornerSteps; ++k) {
            const float a = start + 0.5f * kPi * static_cast<float>(k) / kCornerSteps;
            out.push_back(centres[corner] + r * Vector2(std::cos(a), std::sin(a)));
        }
    }
}

// Lofts 73 rings from tail to nose, joins them with quads, then derives the normals from the
// finished surface. The caps come last because the normal pass works on whatever was added up to
// then.
void AddLowerBody(MeshBuilder& b, const CarBodyShape& shape, const BodyProfile& profile) {
    constexpr int kSections = 72;
    std::vector<Vector2> ring;
    const std::uint32_t first = b.vertexCount();
    std::uint32_t ringSize = 0;
    for (int s = 0; s <= kSections; ++s) {
        const float z = -profile.halfLength() + shape.length * static_cast<float>(s) / kSections;
        CrossSection(profile.HalfWidth(z), profile.Bottom(z), profile.Top(z), shape.cornerRadius, ring);
        ringSize = static_cast<std::uint32_t>(ring.size());
        // The normal starts at zero because the pass below adds face normals to it.
        for (const Vector2& p : ring) b.AddVertex(Vector3(p.x, p.y, z), Vector3(0.0f), Vector2(p.x, z));
    }
    for (int s = 0; s < kSections; ++s) {
        for (std::uint32_t i = 0; i < ringSize; ++i) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(s) * ringSize + i;
            // The modulo joins the last point of a ring to its first and so closes the tube.
            const std::uint32_t next = first + static_cast<std::uint32_t>(s) * ringSize + (i + 1) % ringSize;
            b.AddQuad(a, next, next + ringSize, a + ringSize);
        }
    }
    // Smooth normals over the loft (caps get their own flat vertices below).
    Mesh& mesh = b.mesh();
    auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    // Walks only the indices of the loft just added, counted back from the end at six per quad: 72
    // sections of 16 quads make 6912. Anything added between the quad loop and this pass would
    // shift that window.
    for (std::size_t t = idx.size() - static_cast<std::size_t>(kSections) * ringSize * 6; t < idx.size();
         t += 3) {
        // Left unnormalised on purpose of weighting: the cross product is twice the triangle's
        // area long, so large faces pull a shared normal more than slivers do.
        const Vector3 n = glm::cross(v[idx[t + 1]].position - v[idx[t]].position,
                                     v[idx[t + 2]].position - v[idx[t]].position);
        for (int k = 0; k < 3; ++k) v[idx[t + k]].normal += n;
    }
    for (std::uint32_t i = first; i < b.vertexCount(); ++i) v[i].normal = math::Normalized(v[i].normal);

    // Nose and tail caps.
    for (float side : {1.0f, -1.0f}) {
        // The caps repeat the end rings with separate vertices, which keeps the edge between flank
        // and cap hard. Both are passed in the same point order; only the normal tells nose from
        // tail.
        const float z = side * profile.halfLength();
        CrossSection(profile.HalfWidth(z), profile.Bottom(z), profile.Top(z), shape.cornerRadius, ring);
        std::vector<Vector3> cap;
        for (const Vector2& p : ring) cap.emplace_back(p.x, p.y, z);
        b.AddFlatPolygon(cap, Vector3(0.0f, 0.0f, side));
    }
}

/// Cabin: windows (glass slot) and roof (paint slot) between the beltline and the roof.
struct CabinCorners {
    // belt and roof are heights in Y; the other four are Z positions, where the roof pair lies
    // inside the belt pair because the windows lean inwards.
    float belt, roof, front, rear, frontRoof, rearRoof;
    // Half widths in X at the four corner stations, mirrored for the other side of the car.
    float frontBeltHalf, rearBeltHalf, frontRoofHalf, rearRoofHalf;
};

CabinCorners Cabin(const CarBodyShape& shape, const BodyProfile& profile) {
    CabinCorners c{};
    // Starting slightly below the beltline sinks the foot of the glass into the body and hides the
    // joint.
    c.belt = shape.beltlineHeight - 0.01f;
    c.roof = shape.height;
    c.front = profile.cabinFront();
    c.rear = profile.cabinRear();
    const float rise = c.roof - c.belt;
    // Rake is horizontal run per unit of height: 1.6 over a rise of 0.5 moves the roof's front
    // edge back by 0.8.
    float frontRun = shape.windshieldRake * rise;
    float rearRun = shape.rearWindowRake * rise;
    const float maxRuns = shape.cabinLength * 0.75f;  // keep at least a quarter of the cabin as roof
    if (frontRun + rearRun > maxRuns) {
        // Both runs shrink by the same factor, which keeps their proportion. For a cabin of 1.8
        // the limit is 1.35; runs of 0.8 and 0.7 add up to 1.5, so k = 0.9 gives 0.72 and 0.63 and
        // leaves 0.45 of roof.
        const float k = maxRuns / (frontRun + rearRun);
        frontRun *= k;
        rearRun *= k;
    }
    c.frontRoof = c.front - frontRun;
    c.rearRoof = c.rear + rearRun;
    // Uses the width without arch flare, otherwise an axle close to the cabin's edge would widen
    // the glass as well.
    c.frontBeltHalf = profile.PlainHalfWidth(c.front) * 0.9f;
    c.rearBeltHalf = profile.PlainHalfWidth(c.rear) * 0.9f;
    c.frontRoofHalf = c.frontBeltHalf * shape.roofTaper;
    c.rearRoofHalf = c.rearBeltHalf * shape.roofTaper;
    return c;
}

void AddRoofAndPillars(MeshBuilder& b, const CabinCorners& c) {
    const float crown = 0.025f;
    const Vector3 up = math::kUp;
    // The roof is two panels meeting in a ridge on the centreline, raised by the crown so that the
    // roof is not one flat plate.
    b.AddFlatQuad({-c.frontRoofHalf, c.roof, c.frontRoof}, {0.0f, c.roof + crown, c.frontRoof},
                  {0.0f, c.roof + crown, c.rearRoof}, {-c.rearRoofHalf, c.roof, c.rearRoof}, up);
    b.AddFlatQuad({0.0f, c.roof + crown, c.frontRoof}, {c.frontRoofHalf, c.roof, c.frontRoof},
                  {c.rearRoofHalf, c.roof, c.rearRoof}, {0.0f, c.roof + crown, c.rearRoof}, up);
    // B-pillars: painted bands across the side windows, just proud of the glass.
    const float pillarZ = c.rear + (c.front - c.rear) * 0.42f;
    const float halfBand = 0.06f;
    // Half width of the cabin side at a given Z and height: first along the belt and along the
    // roof edge, then between those two by height. The roof share is clamped because the roof edge
    // is shorter than the belt. The extra 0.006 holds the band off the glass, as coplanar faces
    // would flicker.
    auto sideAt = [&](float z, float y) {
        const float tBelt = (z - c.rear) / (c.front - c.rear);
        const float beltHalf = glm::mix(c.rearBeltHalf, c.frontBeltHalf, tBelt);
        const float roofT = (z - c.rearRoof) / (c.frontRoof - c.rearRoof);
        const float roofHalf = glm::mix(c.rearRoofHalf, c.frontRoofHalf, math::Clamp01(roofT));
        const float h = (y - c.belt) / (c.roof - c.belt);
        return glm::mix(beltHalf, roofHalf, h) + 0.006f;
    };
    for (float side : {1.0f, -1.0f}) {
        const float z0 = pillarZ - halfBand;
        const float z1 = pillarZ + halfBand;
        b.AddFlatQuad({side * sideAt(z0, c.belt), c.belt, z0}, {side * sideAt(z1, c.belt), c.belt, z1},
                      {side * sideAt(z1, c.roof), c.roof, z1}, {side * sideAt(z0, c.roof), c.roof, z0},
                      Vector3(side, 0.0f, 0.0f));
    }
}

// All panes take their corners from the same CabinCorners, so the windscreen and rear window share
// their slanted edges with the side glass. A corner changed for one pane alone would open a gap.
void AddWindows(MeshBuilder& b, const CabinCorners& c) {
    b.AddFlatQuad({-c.frontBeltHalf, c.belt, c.front}, {c.frontBeltHalf, c.belt, c.front},
                  {c.frontRoofHalf, c.roof, c.frontRoof}, {-c.frontRoofHalf, c.roof, c.frontRoof},
                  Vector3(0.0f, 1.0f, 1.0f));
    b.AddFlatQuad({-c.rearRoofHalf, c.roof, c.rearRoof}, {c.rearRoofHalf, c.roof, c.rearRoof},
                  {c.rearBeltHalf, c.belt, c.rear}, {-c.rearBeltHalf, c.belt, c.rear},
                  Vector3(0.0f, 1.0f, -1.0f));
    for (float side : {1.0f, -1.0f}) {
        b.AddFlatQuad({side * c.frontBeltHalf, c.belt, c.front},
                      {side * c.frontRoofHalf, c.roof, c.frontRoof},
                      {side * c.rearRoofHalf, c.roof, c.rearRoof}, {side * c.rearBeltHalf, c.belt, c.rear},
                      Vector3(side, 0.0f, 0.0f));
    }
}

void AddTrim(MeshBuilder& b, const CarBodyShape& shape, const BodyProfile& profile) {
    for (float side : {1.0f, -1.0f}) {
        // Sits 0.006 beyond the end cap so that the two do not fight for depth. The grille (0.007)
        // and the lamps (0.01) are layered further out; keep that order when changing any of these
        // offsets.
        const float z = side * (profile.halfLength() + 0.006f);
        const float bottom = profile.Bottom(z);
        const float top = profile.Top(z);
        const float halfWidth = profile.HalfWidth(z) * (side > 0.0f ? 0.55f : 0.7f);
        // The dark band covers the lower 45% of the nose but only 30% of the tail. With the bottom
        // at 0.3 and the top at 0.8 it ends at 0.525 in front and 0.45 behind.
        const float bandTop = bottom + (top - bottom) * (side > 0.0f ? 0.45f : 0.3f);
        b.AddFlatQuad({-halfWidth, bottom + 0.04f, z}, {halfWidth, bottom + 0.04f, z},
                      {halfWidth, bandTop, z}, {-halfWidth, bandTop, z}, Vector3(0.0f, 0.0f, side));
    }
    if (shape.headLamps == HeadLampStyle::Hidden) {
        // A full-width grille across the nose, the lamps hidden in it.
        const float z = profile.halfLength() + 0.007f;
        const float top = profile.Top(z);
        const float bottom = profile.Bottom(z);
        const float halfWidth = profile.HalfWidth(z) * 0.94f;
        const float gTop = top - (top - bottom) * 0.08f;
        // 55% down from the top is the same height as 45% up from the bottom, so the grille ends
        // where the lower band begins. AddHeadLamps repeats the 8% and 55% shares to centre the
        // hidden lamps, so change them together.
        const float gBottom = top - (top - bottom) * 0.55f;
        b.AddFlatQuad({-halfWidth, gBottom, z}, {halfWidth, gBottom, z}, {halfWidth, gTop, z},
                      {-halfWidth, gTop, z}, Vector3(0.0f, 0.0f, 1.0f));
    }
}

/// A box laid on the body's top between two points along it, following its slope.
void AddOnTop(MeshBuilder& b, const BodyProfile& profile, float z0, float z1, float lift, float halfWidth,
              float thickness) {
    // The box is centred on the line between the two surface points plus lift, so without lift
    // half its thickness is buried in the body.
    const Vector3 a(0.0f, profile.Top(z0) + lift, z0);
    const Vector3 c(0.0f, profile.Top(z1) + lift, z1);
    const Vector3 d = c - a;
    // A positive turn about the X axis tips +Z downwards, hence the minus sign for a rising
    // surface. A rise of 0.1 over a length of 1.0 gives a pitch of about -5.7 degrees.
    const float pitch = -std::atan2(d.y, d.z);
    b.AddBox(0.5f * (a + c), Vector3(2.0f * halfWidth, thickness, glm::length(d)),
             glm::angleAxis(pitch, math::kRight));
}

void AddHoodBulge(MeshBuilder& b, const CarBodyShape& shape, const BodyProfile& profile) {
    if (shape.hoodBulge <= 0.0f) return;
    // Starts 0.08 ahead of the cabin and covers 62% of the hood that remains. With the cabin front
    // at 0.72 and the nose at 2.2 it runs from 0.8 to about 1.67. A cabin reaching the nose leaves
    // no room, and nothing is added.
    const float start = profile.cabinFront() + 0.08f;
    const float end = start + (profile.halfLength() - start) * 0.62f;
    if (end <= start) return;
    // Twice the bulge height is passed as thickness because half of the box lies below the
    // surface.
    AddOnTop(b, profile, start, end, 0.0f, shape.width * 0.16f, 2.0f * shape.hoodBulge);
}

void AddSpoiler(MeshBuilder& b, const CarBodyShape& shape, const BodyProfile& profile) {
    const float tail = -profile.halfLength();
    // Sampled 0.3 ahead of the tail, where the end taper has less effect than at the very edge.
    const float halfWidth = profile.HalfWidth(tail + 0.3f);
    switch (shape.spoiler) {
        case SpoilerStyle::None:
            return;
        case SpoilerStyle::Lip:
            AddOnTop(b, profile, tail + 0.2f, tail + 0.02f, 0.03f, halfWidth * 0.82f, 0.035f);
            return;
        case SpoilerStyle::Ducktail: {
            // A wedge rising towards the tail's edge.
            const float z0 = tail + 0.55f;
            const float z1 = tail + 0.03f;
            // The front edge dips 0.01 into the deck, while the rear edge stands 0.1 above it,
            // which makes the wedge.
            const float y0 = profile.Top(z0) - 0.01f;
            const float y1 = profile.Top(z1) + 0.1f;
            const float w = halfWidth * 0.86f;
            b.AddFlatQuad({-w, y0, z0}, {w, y0, z0}, {w, y1, z1}, {-w, y1, z1}, Vector3(0.0f, 1.0f, -0.3f));
            // The rear face reaches 0.12 down from the raised edge, which is 0.02 below the deck,
            // so no slit shows underneath. The side triangles end at the same point.
            b.AddFlatQuad({-w, y1, z1}, {w, y1, z1}, {w, y1 - 0.12f, z1}, {-w, y1 - 0.12f, z1},
                          Vector3(0.0f, 0.0f, -1.0f));
            for (float x : {-w, w}) {
                const Vector3 side[] = {{x, y0, z0}, {x, y1, z1}, {x, y1 - 0.12f, z1}};
                b.AddFlatPolygon(side, Vector3(x, 0.0f, 0.0f));
            }
            return;
        }
        case SpoilerStyle::Wing: {
            const float z = tail + 0.28f;
            const float deck = profile.Top(z);
            const float h = shape.spoilerHeight;
            // The struts stand at 32% of the full width on either side of the centre. Their boxes
            // are centred at half the spoiler height, which puts their feet on the deck.
            for (float x : {-0.32f, 0.32f}) {
                b.AddBox(Vector3(x * shape.width, deck + 0.5f * h, z + 0.02f), Vector3(0.04f, h, 0.16f));
            }
            // Plain half width, so the wing does not grow with the arch flare. The end plates use
            // the same span and stay attached when it changes.
            const float span = profile.PlainHalfWidth(z) * 0.96f;
            const Quaternion attack = glm::angleAxis(-7.0f * math::kDeg2Rad, math::kRight);
            b.AddBox(Vector3(0.0f, deck + h + 0.02f, z), Vector3(2.0f * span, 0.035f, 0.34f), attack);
            for (float x : {-span, span}) {
                b.AddBox(Vector3(x, deck + h, z), Vector3(0.025f, 0.13f, 0.38f));
            }
            return;
        }
    }
}

/// Where a lamp face sits on the nose (side +1) or the tail (side -1).
struct LampFace {
    // A snapshot of the body's end taken at construction; lens positions are given as shares of
    // these values, so they scale with the car.
    float z, top, bottom, halfWidth, side;

    LampFace(const BodyProfile& profile, float side) : side(side) {
        // z has to be set first because the three profile lookups below read it. At 0.01 outside
        // the body the lenses lie in front of both trim and grille.
        z = side * (profile.halfLength() + 0.01f);
        top = profile.Top(z);
        bottom = profile.Bottom(z);
        halfWidth = profile.HalfWidth(z);
    }
    float height() const { return top - bottom; }
    Vector3 normal() const { return Vector3(0.0f, 0.0f, side); }

    /// A lens between two shares of the half width on both sides, between two heights.
    void Pair(MeshBuilder& b, float inner, float outer, float low, float high) const {
        // An inner share of 0 makes the two mirrored lenses meet on the centreline, which is how
        // the Bar tail lamp becomes one continuous strip.
        for (float x : {1.0f, -1.0f}) {
            b.AddFlatQuad({x * halfWidth * inner, low, z}, {x * halfWidth * outer, low, z},
                          {x * halfWidth * outer, high, z}, {x * halfWidth * inner, high, z}, normal());
        }
    }
    /// Round lenses at a share of the half width, mirrored on both sides.
    void Rounds(MeshBuilder& b, float across, float y, float radius) const {
        constexpr int kSteps = 14;
        Vector3 ring[kSteps];
        for (float x : {1.0f, -1.0f}) {
            for (int k = 0; k < kSteps; ++k) {
                const float a = 2.0f * kPi * static_cast<float>(k) / kSteps;
                // The share places the lens centre, so the outer edge reaches one radius further;
                // allow for that when moving lamps towards the flank.
                ring[k] = Vector3(x * halfWidth * across + radius * std::cos(a), y + radius * std::sin(a), z);
            }
            b.AddFlatPolygon(ring, normal());
        }
    }
};

void AddHeadLamps(MeshBuilder& b, const CarBodyShape& shape, const BodyProfile& profile) {
    const LampFace face(profile, 1.0f);
    // Lamps hang 12% of the face height below the top edge, clear of the rounded rim of the body.
    const float lampTop = face.top - face.height() * 0.12f;
    switch (shape.headLamps) {
        case HeadLampStyle::Slim:
            face.Pair(b, 0.5f, 0.88f, lampTop - 0.09f, lampTop);
            return;
        case HeadLampStyle::Round: {
            // The radius follows the face height up to a ceiling: a height of 0.3 gives 0.06,
            // while 0.5 would give 0.1 and is held at 0.085.
            const float r = std::min(0.085f, face.height() * 0.2f);
            const float y = face.top - face.height() * 0.12f - r;
            face.Rounds(b, 0.8f, y, r);
            face.Rounds(b, 0.56f, y, r * 0.85f);
            return;
        }
        case HeadLampStyle::PopUp:
            // Closed covers: only the thin lens line under the nose's edge shows.
            face.Pair(b, 0.42f, 0.9f, face.top - 0.05f, face.top - 0.018f);
            return;
        case HeadLampStyle::Hidden: {
            const float gTop = face.top - face.height() * 0.08f;
            const float gBottom = face.top - face.height() * 0.55f;
            // Centres the lens in the grille that AddTrim draws for this style. With a face height
            // of 0.5 the grille spans 0.04 to 0.275 below the top, so the lens centre is 0.1575
            // below it.
            const float mid = 0.5f * (gTop + gBottom);
            face.Pair(b, 0.62f, 0.84f, mid - 0.03f, mid + 0.03f);
            return;
        }
    }
}

// Same layout as the head lamps but on the face at -Z; only the shares and sizes differ.
void AddTailLamps(MeshBuilder& b, const CarBodyShape& shape, const BodyProfile& profile) {
    const LampFace face(profile, -1.0f);
    const float lampTop = face.top - face.height() * 0.12f;
    switch (shape.tailLamps) {
        case TailLampStyle::Slim:
            face.Pair(b, 0.45f, 0.88f, lampTop - 0.08f, lampTop);
            return;
        case TailLampStyle::Round: {
            const float r = std::min(0.075f, face.height() * 0.18f);
            face.Rounds(b, 0.78f, lampTop - r, r);
            face.Rounds(b, 0.52f, lampTop - r, r);
            return;
        }
        case TailLampStyle::Bar:
            face.Pair(b, 0.0f, 0.9f, lampTop - 0.07f, lampTop);
            return;
    }
}

}  // namespace

std::shared_ptr<Mesh> ProceduralMeshes::Box(const Vector3& size) {
    auto mesh = std::make_shared<Mesh>("Box");
    MeshBuilder b(*mesh);
    b.AddBox(Vector3(0.0f), size);
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::RoundedBox(const Vector3& size, float radius, int segments) {
    auto mesh = std::make_shared<Mesh>("RoundedBox");
    MeshBuilder b(*mesh);
    const Vector3 h = size * 0.5f;
    // The radius cannot exceed half the shortest side. A unit cube asked for 0.7 gets 0.5 and
    // becomes a sphere.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    const Vector3 inner = h - Vector3(r);
    segments = std::max(segments, 1);
    // Grid lines are dense only in the two rounded margins, with a single step across the flat
    // middle. Two segments give six stops: three from -half to -in and three from in to half.
    auto axisStops = [&](float half, float in) {
        std::vector<float> stops;
        for (int k = 0; k <= segments; ++k)
            stops.push_back(-half + (half - in) * static_cast<float>(k) / segments);
        for (int k = 0; k <= segments; ++k)
            stops.push_back(in + (half - in) * static_cast<float>(k) / segments);
        return stops;
    };
    const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis) {
        // Taking the axes in cyclic order makes u cross v point along the face axis, which the
        // winding of the quads below builds on.
        const int ua = (axis + 1) % 3;
        const int va = (axis + 2) % 3;
        const std::vector<float> us = axisStops(h[ua], inner[ua]);
        const std::vector<float> vs = axisStops(h[va], inner[va]);
        for (float side : {1.0f, -1.0f}) {
            const std::uint32_t first = b.vertexCount();
            for (float u : us) {
                for (float v : vs) {
                    // Mirroring v on the negative side reverses the winding there, so the same
                    // quad order faces outward on both sides.
                    const Vector3 q = axes[axis] * (h[axis] * side) + axes[ua] * u + axes[va] * (v * side);
                    // Finds the nearest point of the inner core box and pushes out from it by the
                    // radius. Flat areas stay in place, while edges and corners are pulled onto a
                    // cylinder or sphere. With half size 0.5 and radius 0.1, an edge point at
                    // (0.5, 0.5) has its core at (0.4, 0.4) and lands at about (0.471, 0.471).
                    const Vector3 core = glm::clamp(q, -inner, inner);
                    const Vector3 out = q - core;
                    // With a radius of 0 the point lies on the core itself and has no outward
                    // direction, so the face's own axis is used.
                    const Vector3 n = glm::length(out) > 1e-6f ? glm::normalize(out) : axes[axis] * side;
                    b.AddVertex(core + n * r, n, Vector2(u, v));
                }
            }
            const auto nv = static_cast<std::uint32_t>(vs.size());
            for (std::uint32_t i = 0; i + 1 < us.size(); ++i) {
                for (std::uint32_t j = 0; j + 1 < nv; ++j) {
                    const std::uint32_t a = first + i * nv + j;
                    b.AddQuad(a, a + nv, a + nv + 1, a + 1);
                }
            }
        }
    }
    b.Finish();
    // Rounded faces meet at shared positions with several zero-area quads;
    // drop those so triangle counts and winding checks see only real faces.
    auto& idx = mesh->indices();
    const auto& vtx = mesh->vertices();
    std::vector<std::uint32_t> kept;
    kept.reserve(idx.size());
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector3 n = glm::cross(vtx[idx[t + 1]].position - vtx[idx[t]].position,
                                     vtx[idx[t + 2]].position - vtx[idx[t]].position);
        // The cross product's length is twice the area, so collapsed triangles fall under the
        // threshold. Only indices are dropped; the vertices stay, and the remaining indices remain
        // valid.
        if (glm::length(n) > 1e-10f) kept.insert(kept.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
    idx = std::move(kept);
    // The index list was replaced after Finish, so the mesh has to be told that its data changed.
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Cylinder(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>("Cylinder");
    MeshBuilder b(*mesh);
    segments = std::max(segments, 3);
    const float hh = height * 0.5f;
    const std::uint32_t first = b.vertexCount();
    // Runs one step past the full circle: the last column repeats the first position with u = 1,
    // so that the texture does not run backwards across the seam.
    for (int j = 0; j <= segments; ++j) {
        const float a = 2.0f * kPi * static_cast<float>(j) / segments;
        const Vector3 n(std::cos(a), 0.0f, std::sin(a));
        const float u = static_cast<float>(j) / segments;
        b.AddVertex(Vector3(n.x * radius, -hh, n.z * radius), n, Vector2(u, 0.0f));
        b.AddVertex(Vector3(n.x * radius, hh, n.z * radius), n, Vector2(u, 1.0f));
    }
    for (int j = 0; j < segments; ++j) {
        // Each column added a bottom and then a top vertex, so even offsets are bottom and the
        // next column starts two further on.
        const std::uint32_t bottom = first + static_cast<std::uint32_t>(j) * 2;
        b.AddQuad(bottom, bottom + 1, bottom + 3, bottom + 2);
    }
    for (float side : {1.0f, -1.0f}) {
        std::vector<Vector3> cap;
        // The caps stop before the repeated seam point, since a polygon needs each corner just
        // once, and have their own vertices to keep the rim sharp.
        for (int j = 0; j < segments; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j) / segments;
            cap.emplace_back(std::cos(a) * radius, side * hh, std::sin(a) * radius);
        }
        b.AddFlatPolygon(cap, Vector3(0.0f, side, 0.0f));
    }
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Sphere(float radius, int segments) {
    auto mesh = std::make_shared<Mesh>("Sphere");
    MeshBuilder b(*mesh);
    // At least four segments, which gives two rings; with a single ring both rows of vertices
    // would lie on the poles.
    segments = std::max(segments, 4);
    const int rings = segments / 2;
    const std::uint32_t first = b.vertexCount();
    const auto columns = static_cast<std::uint32_t>(segments) + 1;
    for (int i = 0; i <= rings; ++i) {
        const float lat = -0.5f * kPi + kPi * static_cast<float>(i) / rings;
        for (int j = 0; j <= segments; ++j) {
            const float lon = 2.0f * kPi * static_cast<float>(j) / segments;
            const Vector3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            b.AddVertex(n * radius, n,
                        Vector2(static_cast<float>(j) / segments, static_cast<float>(i) / rings));
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = first + i * columns + j;
            // At the poles one triangle of each quad collapses to a point.
            if (i + 1 < static_cast<std::uint32_t>(rings)) b.AddTriangle(a, a + columns, a + columns + 1);
            // The bottom row lacks this triangle because its lower edge is the south pole; the top
            // row lacks the other one for the same reason. Eight segments and four rings therefore
            // give 48 triangles instead of 64.
            if (i > 0) b.AddTriangle(a, a + columns + 1, a + 1);
        }
    }
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Plane(float width, float length, int subdivisions) {
    auto mesh = std::make_shared<Mesh>("Plane");
    MeshBuilder b(*mesh);
    const int n = std::max(subdivisions, 1);
    const std::uint32_t first = b.vertexCount();
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const float u = static_cast<float>(i) / n;
            const float v = static_cast<float>(j) / n;
            // Texture coordinates are in length units, not 0 to 1, so the texture keeps its scale
            // whatever the plane's size or subdivision.
            b.AddVertex(Vector3((u - 0.5f) * width, 0.0f, (v - 0.5f) * length), math::kUp,
                        Vector2(u * width, v * length));
        }
    }
    const auto stride = static_cast<std::uint32_t>(n) + 1;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
            // Vertices were added with Z running fastest, so +1 steps along Z and +stride along X;
            // this order of corners faces up. Four subdivisions give 25 vertices and 16 quads.
            const std::uint32_t a = first + i * stride + j;
            b.AddQuad(a, a + 1, a + stride + 1, a + stride);
        }
    }
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::SoftDisc(float width, float length, int segments) {
    auto mesh = std::make_shared<Mesh>("SoftDisc");
    MeshBuilder b(*mesh);
    segments = std::max(segments, 6);
    // Added before the first SetColor call, so the centre keeps the builder's starting colour.
    const std::uint32_t centre = b.AddVertex(Vector3(0.0f), math::kUp, Vector2(0.5f));
    // Two rings: most of the darkness inside, a soft fall-off to the rim.
    const float radii[2] = {0.55f, 1.0f};
    // Alpha falls from 0.85 at 55% of the radius to 0 at the rim, and interpolation between the
    // vertices makes the fade.
    const float alphas[2] = {0.85f, 0.0f};
    for (int ring = 0; ring < 2; ++ring) {
        // The colour applies to the vertices added after it, so it must be set before each ring's
        // loop.
        b.SetColor(Vector4(1.0f, 1.0f, 1.0f, alphas[ring]));
        for (int j = 0; j < segments; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j) / segments;
            b.AddVertex(Vector3(std::cos(a) * width * 0.5f * radii[ring], 0.0f,
                                std::sin(a) * length * 0.5f * radii[ring]),
                        math::kUp, Vector2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
        }
    }
    const auto n = static_cast<std::uint32_t>(segments);
    for (std::uint32_t j = 0; j < n; ++j) {
        const std::uint32_t inner = centre + 1 + j;
        // The rings have no repeated seam vertex, so the index wraps: with six segments, the
        // neighbour of point 5 is point 0. The outer ring follows the inner one directly, which is
        // why adding n reaches the matching rim point.
        const std::uint32_t innerNext = centre + 1 + (j + 1) % n;
        b.AddTriangle(centre, innerNext, inner);
        b.AddQuad(inner, innerNext, innerNext + n, inner + n);
    }
    b.Finish();
    return mesh;
}

// Slot 0 holds everything painted, slot 1 the glass and slot 2 the dark trim. Painted parts must
// be added before the first NextSubMesh call, or they end up with another material.
std::shared_ptr<Mesh> ProceduralMeshes::CarBody(const CarBodyShape& shape) {
    auto mesh = std::make_shared<Mesh>("CarBody");
    MeshBuilder b(*mesh);
    const BodyProfile profile(shape);
    const CabinCorners cabin = Cabin(shape, profile);
    AddLowerBody(b, shape, profile);
    AddRoofAndPillars(b, cabin);
    AddHoodBulge(b, shape, profile);
    AddSpoiler(b, shape, profile);
    for (float side : {1.0f, -1.0f}) {  // door mirrors
        // The mirrors are placed from the cabin's front belt corner and so follow its width. The
        // box is 0.14 wide and centred 0.09 out, which leaves 0.02 between it and the corner.
        b.AddBox(Vector3(side * (cabin.frontBeltHalf + 0.09f), cabin.belt + 0.07f, cabin.front - 0.12f),
                 Vector3(0.14f, 0.09f, 0.12f));
    }
    b.NextSubMesh();
    AddWindows(b, cabin);
    b.NextSubMesh();
    AddTrim(b, shape, profile);
    b.Finish();
    return mesh;
}

// Slot 0 is the head lamps and slot 1 the tail lamps, so that each can have its own material. Pass
// the same shape as for CarBody; the lenses are placed on that body's ends.
std::shared_ptr<Mesh> ProceduralMeshes::CarLamps(const CarBodyShape& shape) {
    auto mesh = std::make_shared<Mesh>("CarLamps");
    MeshBuilder b(*mesh);
    const BodyProfile profile(shape);
    AddHeadLamps(b, shape, profile);
    b.NextSubMesh();
    AddTailLamps(b, shape, profile);
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Wheel(float radius, float width, int spokes, float rimFraction) {
    auto mesh = std::make_shared<Mesh>("Wheel");
    MeshBuilder b(*mesh);
    const float hw = width * 0.5f;
    const float R = radius;
    const float r0 = radius * std::clamp(rimFraction, 0.3f, 0.9f);
    // The widest point of the sidewall, 45% of the way from rim to tread. A radius of 0.33 with a
    // rim fraction of 0.65 gives r0 of about 0.2145 and a wall height of about 0.2665.
    const float wall = r0 + (R - r0) * 0.45f;
    // Points are pairs of X and radius, revolved about the axle. They run from -X over the tread
    // to +X, and that order is what sets the outward side.
    const Vector2 tyre[] = {{-hw * 0.9f, r0}, {-hw, wall},     {-hw * 0.95f, R * 0.95f},
                            {-hw * 0.78f, R}, {hw * 0.78f, R}, {hw * 0.95f, R * 0.95f},
                            {hw, wall},       {hw * 0.9f, r0}};
    b.AddRevolutionX(tyre, 32);
    // Dark disc behind the spokes: the brake area seen between them.
    const Vector2 backDisc[] = {{0.0f, r0 * 0.97f}, {0.0f, 0.001f}};
    b.AddRevolutionX(backDisc, 24);
    b.NextSubMesh();

    // Runs from +X to -X, the reverse of the tyre's tread, because this surface is seen from the
    // axle side. It begins the second slot, the rim metal.
    const Vector2 barrel[] = {{hw * 0.85f, r0 * 0.98f}, {-hw * 0.85f, r0 * 0.98f}};
    b.AddRevolutionX(barrel, 32);
    const float face = hw * 0.7f;
    const Vector2 lip[] = {{hw * 0.92f, r0 * 1.02f}, {hw * 0.92f, r0 * 0.88f}, {face, r0 * 0.86f}};
    b.AddRevolutionX(lip, 32);
    const Vector2 hub[] = {{face - 0.02f, r0 * 0.24f}, {face + 0.04f, r0 * 0.22f}, {face + 0.05f, 0.001f}};
    b.AddRevolutionX(hub, 16);
    // A count of 0 or less skips the loop, so the division by spokes inside it is never reached
    // with zero.
    spokes = std::max(spokes, 0);
    // The spokes begin inside the hub's radius and end beyond the lip's inner edge, so both ends
    // are buried and no gaps show.
    const float inner = r0 * 0.2f;
    const float outer = r0 * 0.9f;
    for (int k = 0; k < spokes; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / spokes;
        const Quaternion turn = glm::angleAxis(a, math::kRight);
        // Position and box get the same turn, which keeps the long side of the box pointing away
        // from the axle. Five spokes are 72 degrees apart.
        const Vector3 centre = turn * Vector3(face, (inner + outer) * 0.5f, 0.0f);
        b.AddBox(centre, Vector3(0.04f, outer - inner, r0 * 0.2f), turn);
    }
    b.Finish();
    return mesh;
}

// The metal part of Wheel as a mesh with a single slot, without tyre or backing disc and with the
// spoke width left to the caller. Both repeat the same proportions, so a change to one usually
// belongs in the other.
std::shared_ptr<Mesh> ProceduralMeshes::Rim(float rimRadius, float width, int spokes, float spokeWidth) {
    auto mesh = std::make_shared<Mesh>("Rim");
    MeshBuilder b(*mesh);
    const float hw = width * 0.5f;
    const float r0 = rimRadius;
    const Vector2 barrel[] = {{hw * 0.85f, r0 * 0.98f}, {-hw * 0.85f, r0 * 0.98f}};
    b.AddRevolutionX(barrel, 32);
    const float face = hw * 0.7f;
    const Vector2 lip[] = {{hw * 0.92f, r0 * 1.02f}, {hw * 0.92f, r0 * 0.88f}, {face, r0 * 0.86f}};
    b.AddRevolutionX(lip, 32);
    // Closes the edge on the -X side, which can be seen when the rim is drawn on its own.
    const Vector2 innerLip[] = {{-hw * 0.92f, r0 * 0.9f}, {-hw * 0.92f, r0 * 1.02f}};
    b.AddRevolutionX(innerLip, 32);
    const Vector2 hub[] = {{face - 0.03f, r0 * 0.26f}, {face + 0.04f, r0 * 0.24f}, {face + 0.05f, 0.001f}};
    b.AddRevolutionX(hub, 16);
    spokes = std::max(spokes, 0);
    const float inner = r0 * 0.22f;
    const float outer = r0 * 0.9f;
    for (int k = 0; k < spokes; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(spokes);
        const Quaternion turn = glm::angleAxis(a, math::kRight);
        const Vector3 centre = turn * Vector3(face, (inner + outer) * 0.5f, 0.0f);
        b.AddBox(centre, Vector3(0.04f, outer - inner, spokeWidth), turn);
    }
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Tyre(float radius, float rimRadius, float width) {
    auto mesh = std::make_shared<Mesh>("Tyre");
    MeshBuilder b(*mesh);
    const float hw = width * 0.5f;
    const float R = radius;
    // Keeps some sidewall between rim and tread: for a radius of 0.33 the rim is held between
    // 0.099 and about 0.314.
    const float r0 = std::clamp(rimRadius, radius * 0.3f, radius * 0.95f);
    const float wall = r0 + (R - r0) * 0.45f;
    // Same section as the tyre in Wheel. It is open between the two beads at r0, where the rim
    // goes.
    const Vector2 tyre[] = {{-hw * 0.9f, r0}, {-hw, wall},     {-hw * 0.95f, R * 0.95f},
                            {-hw * 0.78f, R}, {hw * 0.78f, R}, {hw * 0.95f, R * 0.95f},
                            {hw, wall},       {hw * 0.9f, r0}};
    b.AddRevolutionX(tyre, 32);
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::BrakeRotor(float radius, float thickness) {
    auto mesh = std::make_shared<Mesh>("BrakeRotor");
    MeshBuilder b(*mesh);
    const float t = thickness * 0.5f;
    // One outline covers the -X face, the edge and the +X face. The near-zero inner radius avoids
    // triangles that collapse on the axle.
    const Vector2 disc[] = {{-t, 0.001f}, {-t, radius}, {t, radius}, {t, 0.001f}};
    b.AddRevolutionX(disc, 28);
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::BrakeCaliper(float rotorRadius, float thickness) {
    auto mesh = std::make_shared<Mesh>("BrakeCaliper");
    MeshBuilder b(*mesh);
    // Behind the axle and above it, astride the disc's edge.
    const float angle = glm::radians(-40.0f);
    // A negative turn about X swings the upright direction towards -Z, so the centre ends up at
    // 77% of the middle radius in height and 64% of it to the rear.
    const Quaternion turn = glm::angleAxis(angle, math::kRight);
    const float middle = rotorRadius * 0.82f;
    const Vector3 centre = turn * Vector3(0.0f, middle, 0.0f);
    // Radially the box spans 0.64 to 1.0 of the rotor radius, and at 3.2 times the thickness it
    // stands out 1.1 thicknesses on each side of the disc.
    b.AddBox(centre, Vector3(thickness * 3.2f, rotorRadius * 0.36f, rotorRadius * 0.62f), turn);
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::ExtrudeProfile(std::span<const Vector3> path,
                                                       std::span<const Vector2> profile, float uvPerMetre) {
    auto mesh = std::make_shared<Mesh>("Extrusion");
    // With fewer than two points on either side there is no surface; callers get an empty mesh,
    // not a null pointer.
    if (path.size() < 2 || profile.size() < 2) return mesh;
    MeshBuilder b(*mesh);
    const std::vector<PathFrame> frames = PathFrames(path);
    float across = 0.0f;
    // Each profile segment has its own vertices, so edges of the profile stay sharp, while normals
    // shared along the path keep bends smooth.
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vector2 p0 = profile[k];
        const Vector2 p1 = profile[k + 1];
        const Vector2 d = p1 - p0;
        const float segmentLength = glm::length(d);
        // Repeated profile points have no direction, and the division below would fail on them.
        if (segmentLength <= 0.0f) continue;
        // A segment going right, (1, 0), gets the normal (0, 1). List a profile from left to right
        // for its surface to face up; the reversed order faces down.
        const Vector2 n2(-d.y / segmentLength, d.x / segmentLength);  // a quarter turn towards up
        const std::uint32_t first = b.vertexCount();
        for (const PathFrame& f : frames) {
            const Vector3 normal = f.right * n2.x + f.up * n2.y;
            const float v = f.distance * uvPerMetre;
            b.AddVertex(f.position + f.right * p0.x + f.up * p0.y, normal, Vector2(across, v));
            b.AddVertex(f.position + f.right * p1.x + f.up * p1.y, normal,
                        Vector2(across + segmentLength, v));
        }
        for (std::uint32_t s = 0; s + 1 < frames.size(); ++s) {
            const std::uint32_t a = first + s * 2;
            // Along the path first, then across the profile, which gives a winding that agrees
            // with the normal computed above.
            b.AddQuad(a, a + 2, a + 3, a + 1);
        }
        across += segmentLength;
    }
    b.Finish();
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::RoadRibbon(std::span<const Vector3> path, float width,
                                                   float lateralOffset, float height) {
    // Left to right, so that the ribbon faces up. Offset and height are measured in the path's own
    // frame and therefore tilt with a sloping path.
    const Vector2 profile[] = {{lateralOffset - width * 0.5f, height},
                               {lateralOffset + width * 0.5f, height}};
    auto mesh = ExtrudeProfile(path, profile);
    return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::DashedStrip(std::span<const Vector3> path, float width,
                                                    float lateralOffset, float dashLength, float gapLength,
                                                    float height) {
    auto mesh = std::make_shared<Mesh>("DashedStrip");
    // A dash length of 0 with no gap would make the period 0, and the loop below would never
    // advance.
    if (path.size() < 2 || dashLength <= 0.0f) return mesh;
    MeshBuilder b(*mesh);
    const std::vector<PathFrame> frames = PathFrames(path);
    const float total = frames.back().distance;
    const float period = dashLength + std::max(gapLength, 0.0f);
    // With a total of 10, dashes of 3 and gaps of 6, dashes start at 0 and 9; the second is cut
    // off at 10 by the min below.
    for (float start = 0.0f; start < total; start += period) {
        const PathFrame f0 = FrameAt(frames, start);
        const PathFrame f1 = FrameAt(frames, std::min(start + dashLength, total));
        auto corner = [&](const PathFrame& f, float side) {
            return f.position + f.right * (lateralOffset + side * width * 0.5f) + f.up * height;
        };
        // Each dash is one flat quad between its two end frames and does not follow path points in
        // between, so a long dash cuts across a tight bend.
        b.AddFlatQuad(corner(f0, -1.0f), corner(f1, -1.0f), corner(f1, 1.0f), corner(f0, 1.0f), f0.up);
    }
    b.Finish();
    return mesh;
}

}  // namespace sr
