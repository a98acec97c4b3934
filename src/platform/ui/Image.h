#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace sr {

/// The outline an image fills (all drawn procedurally, no textures).
enum class ImageShape {
    Rectangle,
    RoundedRectangle,  ///< corners rounded by `cornerRadius`
    Ellipse,           ///< the ellipse inscribed in the rectangle
    Ring,              ///< an elliptic band `ringThickness` wide inside the rectangle's edge (gauge arcs)
    Triangle,          ///< pointing up: the bottom edge and the top edge's middle (arrows; turn it for others)
    RoundedOutline,    ///< a band `ringThickness` wide inside a rounded rectangle's edge (focus, selection)
};

enum class ImageType { Simple, Filled };

enum class FillMethod {
    Horizontal,  ///< origin 0: from the left, 1: from the right
    Vertical,    ///< origin 0: from the bottom, 1: from the top
    Radial360,   ///< origin 0 bottom, 1 right, 2 top, 3 left; sweeps round the centre
};

/// A coloured shape in its rectangle, or a picture (a GL texture such as a
/// render target's, times the colour). As a filled image only `fillAmount`
/// (0..1) of it shows: health bars, tachometer arcs, timers.
class Image : public Graphic {
public:
    Image() = default;
    explicit Image(const Vector4& c) { color = c; }

    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 12.0f;   ///< canvas units (rounded rectangles)
    float ringThickness = 16.0f;  ///< canvas units (rings)
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;  ///< radial fills
    float fillAmount = 1.0f;
    /// GL texture shown in the shape (a car picture rendered offscreen); 0 for a plain colour.
    std::uint32_t texture = 0;
    /// Part of the texture shown, in texture coordinates (0, 0 is the picture's bottom left).
    UiRect uvRect{Vector2(0.0f), Vector2(1.0f)};

    /// The visible part as triangles (three points each) in the rectangle's
    /// own space, appended to `out` after clearing it. Allocation-free once
    /// `out` has grown to its size.
    void BuildTriangles(const UiRect& rect, std::vector<Vector2>& out) const;
    /// Area covered by a triangle list.
    static float Area(const std::vector<Vector2>& triangles);

private:
    void BuildShape(const UiRect& rect, std::vector<Vector2>& out) const;
    void BuildRadial(const UiRect& rect, std::vector<Vector2>& out) const;
    void BuildRoundedOutline(const UiRect& rect, float radius, std::vector<Vector2>& out) const;
};

}  // namespace sr
