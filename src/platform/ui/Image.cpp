/*
 * Turns an image's shape and fill settings into a flat list of triangles, three points each, in
 * the space of the rectangle. `BuildTriangles` is the entry: it clears the list, then either
 * sweeps a partial radial fill directly or builds the whole shape. A partial linear fill then
 * clips that whole shape, triangle by triangle, at a straight line. Curved outlines are
 * approximated with fixed step counts, and nothing is kept between calls.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/MathUtil.h"

namespace sr {
namespace {

constexpr int kRoundSegments = 48;  ///< steps round an ellipse or ring
constexpr int kCornerSegments = 6;  ///< steps round a rounded corner
constexpr int kRadialSteps = 96;    ///< angular steps of a full radial fill

// Signed: twice the area of the triangle the two vectors span, positive when `b` lies
// counter-clockwise of `a`.
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

/// Point on the outline of `shape` in direction `angle` from the centre,
/// `inset` units inside it (rings use the inset for their inner edge).
Vector2 Boundary(ImageShape shape, const UiRect& rect, float cornerRadius, float angle, float inset) {
    const Vector2 c = rect.center();
    const Vector2 h = rect.size() * 0.5f - Vector2(inset);
    const Vector2 d(std::cos(angle), std::sin(angle));
    // An inset that uses up a half size collapses the edge to the centre, so a ring of the
    // greatest thickness closes up.
    if (h.x <= 0.0f || h.y <= 0.0f) return c;
    // Here `angle` is the ellipse's parameter, not the true direction unless the rectangle is
    // square: at 45 degrees in 200 x 100 the offset is (70.7, 35.4), which lies at about 27
    // degrees.
    if (shape == ImageShape::Ellipse || shape == ImageShape::Ring) return c + d * h;
    // Box: the nearer of the two slab exits.
    const float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
    // A ray parallel to a pair of sides gets a huge distance, so the other pair decides and
    // nothing is divided by zero.
    const float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
    // In 200 x 100 at 45 degrees the exits are at 141.4 and 70.7, so the ray stops at the top
    // edge, at (50, 50).
    Vector2 p = d * std::min(tx, ty);
    if (shape == ImageShape::RoundedRectangle) {
        const float r = std::clamp(cornerRadius, 0.0f, std::min(h.x, h.y));
        const Vector2 inner = h - Vector2(r);
        if (std::abs(p.x) > inner.x && std::abs(p.y) > inner.y) {
            // In a corner: intersect the ray with the corner's circle.
            const Vector2 k(inner.x * math::Sign(p.x), inner.y * math::Sign(p.y));
            // Solves |t * d - k| = r for t. The larger root is the far side of the circle, which
            // is the outline. With half size 50, radius 10 and 45 degrees, k is (40, 40), b is
            // 56.6 and disc is 100, so t is 66.6.
            const float b = glm::dot(d, k);
            const float disc = b * b - (glm::dot(k, k) - r * r);
            // Rounding can push `disc` just below zero where the ray grazes the circle; the clamp
            // keeps the root from becoming NaN.
            p = d * (b + std::sqrt(std::max(disc, 0.0f)));
        }
    }
    return c + p;
}

/// Clips a convex polygon against x * axis <= limit (or >= when `keepBelow` is false).
int ClipPolygon(const Vector2* in, int n, int axis, float limit, bool keepBelow, Vector2* out) {
    // Walks the edges in order, keeping inside points and adding one where an edge crosses the
    // line. A triangle yields at most 4 points, so `out` needs room for those.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vector2& a = in[i];
        const Vector2& b = in[(i + 1) % n];
        const float da = keepBelow ? limit - a[axis] : a[axis] - limit;
        const float db = keepBelow ? limit - b[axis] : b[axis] - limit;
        if (da >= 0.0f) out[m++] = a;
        // The two distances lie on different sides here, so their difference is never zero. With
        // the limit at 3, an edge from 0 to 10 has 3 and -7, which puts the crossing at 0.3 of its
        // length.
        if ((da >= 0.0f) != (db >= 0.0f)) out[m++] = a + (b - a) * (da / (da - db));
    }
    return m;
}

}  // namespace

void Image::BuildShape(const UiRect& rect, std::vector<Vector2>& out) const {
    const Vector2 c = rect.center();
    if (shape == ImageShape::Rectangle) {
        const Vector2 a = rect.min;
        const Vector2 b(rect.max.x, rect.min.y);
        const Vector2 d(rect.min.x, rect.max.y);
        out.insert(out.end(), {a, b, rect.max, a, rect.max, d});
        return;
    }
    if (shape == ImageShape::Triangle) {
        out.insert(out.end(), {rect.min, Vector2(rect.max.x, rect.min.y), Vector2(c.x, rect.max.y)});
        return;
    }
    if (shape == ImageShape::Ring) {
        const float thickness = std::clamp(ringThickness, 0.0f, std::min(rect.width(), rect.height()) * 0.5f);
        for (int i = 0; i < kRoundSegments; ++i) {
            const float a0 = 2.0f * math::kPi * static_cast<float>(i) / kRoundSegments;
            const float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / kRoundSegments;
            const Vector2 o0 = Boundary(shape, rect, cornerRadius, a0, 0.0f);
            const Vector2 o1 = Boundary(shape, rect, cornerRadius, a1, 0.0f);
            const Vector2 i0 = Boundary(shape, rect, cornerRadius, a0, thickness);
            const Vector2 i1 = Boundary(shape, rect, cornerRadius, a1, thickness);
            // The band between two angles is a quad, split into two triangles along the line from
            // `i0` to `o1`.
            out.insert(out.end(), {i0, o0, o1, i0, o1, i1});
        }
        return;
    }
    // Ellipse and rounded rectangle: a fan from the centre through outline points.
    if (shape == ImageShape::Ellipse) {
        for (int i = 0; i < kRoundSegments; ++i) {
            const float a0 = 2.0f * math::kPi * static_cast<float>(i) / kRoundSegments;
            const float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / kRoundSegments;
            out.insert(out.end(), {c, Boundary(shape, rect, cornerRadius, a0, 0.0f),
                                   Boundary(shape, rect, cornerRadius, a1, 0.0f)});
        }
        return;
    }
    const Vector2 h = rect.size() * 0.5f;
    const float r = std::clamp(cornerRadius, 0.0f, std::min(h.x, h.y));
    if (shape == ImageShape::RoundedOutline) {
        BuildRoundedOutline(rect, r, out);
        return;
    }
    const Vector2 inner = h - Vector2(r);
    const std::array<Vector2, 4> corners = {Vector2(inner.x, inner.y), Vector2(-inner.x, inner.y),
                                            Vector2(-inner.x, -inner.y), Vector2(inner.x, -inner.y)};
    // Starts at the lower end of the right side, so the first triangle covers that straight side.
    // The first point of each later corner does the same for the side before it.
    Vector2 previous = c + Vector2(h.x, -inner.y);
    for (int k = 0; k < 4; ++k) {
        // Includes both ends of the quarter turn; the last point of the fourth corner comes back
        // to the start and closes the outline.
        for (int s = 0; s <= kCornerSegments; ++s) {
            const float a =
                0.5f * math::kPi * (static_cast<float>(k) + static_cast<float>(s) / kCornerSegments);
            const Vector2 p =
                c + corners[static_cast<std::size_t>(k)] + r * Vector2(std::cos(a), std::sin(a));
            out.insert(out.end(), {c, previous, p});
            previous = p;
        }
    }
}

void Image::BuildRoundedOutline(const UiRect& rect, float radius, std::vector<Vector2>& out) const {
    const Vector2 c = rect.center();
    const Vector2 h = rect.size() * 0.5f;
    const float t = std::clamp(ringThickness, 0.0f, std::min(h.x, h.y));
    // The inner edge is the outer one shrunk by the thickness, its corners rounded by what is left.
    const float innerRadius = std::max(radius - t, 0.0f);
    const Vector2 outerCorner = h - Vector2(radius);
    // With radius 12 and thickness 4 the inner radius is 8 and both arcs share a centre 12 in from
    // the sides. With thickness 16 the inner radius is 0, leaving a sharp inner corner 16 in.
    const Vector2 innerCorner = h - Vector2(t) - Vector2(innerRadius);
    // Same counter-clockwise order as the quarter turns of `a`, so each arc bulges out of its own
    // corner.
    static constexpr std::array<Vector2, 4> kQuadrants = {Vector2(1.0f, 1.0f), Vector2(-1.0f, 1.0f),
                                                          Vector2(-1.0f, -1.0f), Vector2(1.0f, -1.0f)};
    Vector2 previousOuter = c + Vector2(h.x, -outerCorner.y);
    Vector2 previousInner = c + Vector2(h.x - t, -innerCorner.y);
    for (int k = 0; k < 4; ++k) {
        const Vector2 q = kQuadrants[static_cast<std::size_t>(k)];
        for (int s = 0; s <= kCornerSegments; ++s) {
            const float a =
                0.5f * math::kPi * (static_cast<float>(k) + static_cast<float>(s) / kCornerSegments);
            const Vector2 d(std::cos(a), std::sin(a));
            const Vector2 o = c + q * outerCorner + radius * d;
            const Vector2 i = c + q * innerCorner + innerRadius * d;
            out.insert(out.end(), {previousInner, previousOuter, o, previousInner, o, i});
            previousOuter = o;
            previousInner = i;
        }
    }
}

void Image::BuildRadial(const UiRect& rect, std::vector<Vector2>& out) const {
    // Unity-style origins: bottom, right, top, left.
    static constexpr float kOriginAngles[4] = {-0.5f * math::kPi, 0.0f, 0.5f * math::kPi, math::kPi};
    const float start = kOriginAngles[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counter-clockwise with y up, so a clockwise fill sweeps negatively.
    const float sweep = 2.0f * math::kPi * math::Clamp01(fillAmount) * (fillClockwise ? -1.0f : 1.0f);
    // Steps shrink with the fill to keep their angle at 3.75 degrees or less: a quarter fill takes
    // 24. At least one avoids dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(kRadialSteps * math::Clamp01(fillAmount))));
    const Vector2 c = rect.center();
    const float thickness = std::clamp(ringThickness, 0.0f, std::min(rect.width(), rect.height()) * 0.5f);
    for (int i = 0; i < steps; ++i) {
        const float a0 = start + sweep * static_cast<float>(i) / steps;
        const float a1 = start + sweep * static_cast<float>(i + 1) / steps;
        const Vector2 o0 = Boundary(shape, rect, cornerRadius, a0, 0.0f);
        const Vector2 o1 = Boundary(shape, rect, cornerRadius, a1, 0.0f);
        if (shape == ImageShape::Ring) {
            const Vector2 i0 = Boundary(shape, rect, cornerRadius, a0, thickness);
            const Vector2 i1 = Boundary(shape, rect, cornerRadius, a1, thickness);
            out.insert(out.end(), {i0, o0, o1, i0, o1, i1});
        } else {
            out.insert(out.end(), {c, o0, o1});
        }
    }
}

void Image::BuildTriangles(const UiRect& rect, std::vector<Vector2>& out) const {
    out.clear();
    if (rect.width() <= 0.0f || rect.height() <= 0.0f) return;
    if (type == ImageType::Filled && fillAmount <= 0.0f) return;
    // A full fill is drawn as the plain shape and needs neither sweep nor clipping.
    const bool filled = type == ImageType::Filled && fillAmount < 1.0f;
    if (filled && fillMethod == FillMethod::Radial360) {
        BuildRadial(rect, out);
        return;
    }
    BuildShape(rect, out);
    if (!filled) return;

    // Linear fills: clip every triangle at the fill line.
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const bool fromLow = fillOrigin == 0;
    const float amount = math::Clamp01(fillAmount);
    // For x from 0 to 200 and an amount of 0.25, the line is at 50 when filling from the left and
    // at 150 from the right.
    const float limit =
        fromLow ? rect.min[axis] + rect.size()[axis] * amount : rect.max[axis] - rect.size()[axis] * amount;
    // Fixed before the loop, because clipped triangles are appended behind the originals and must
    // not be clipped again.
    const std::size_t count = out.size();
    for (std::size_t t = 0; t + 2 < count; t += 3) {
        // A local buffer, since inserting into `out` may move its storage.
        Vector2 clipped[6];
        const int n = ClipPolygon(&out[t], 3, axis, limit, fromLow, clipped);
        // Fans the clipped polygon: four points give two triangles, and a triangle wholly beyond
        // the line gives none.
        for (int k = 1; k + 1 < n; ++k) out.insert(out.end(), {clipped[0], clipped[k], clipped[k + 1]});
    }
    // Drops the unclipped originals, leaving only the visible part.
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count));
}

float Image::Area(const std::vector<Vector2>& triangles) {
    float area = 0.0f;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        // The absolute value makes the winding irrelevant; triangles that overlap are counted
        // twice.
        area += 0.5f * std::abs(Cross(triangles[t + 1] - triangles[t], triangles[t + 2] - triangles[t]));
    }
    return area;
}

}  // namespace sr
