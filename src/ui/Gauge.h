#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class Image;
class Text;

/// A dial face generated for its scale: value labels round an arc and two arc
/// fills, the scale and the red zone. The race HUD's tachometer is one, made
/// per car so that its scale ends at the car's rev limit and its red zone
/// starts 500 rpm below the car's peak-power rpm.
///
/// Angles are degrees measured from the bottom of the dial, clockwise over the
/// left side: 90 is the left, 180 the top. The generated labels live under the
/// child "_Gauge Elements", the dial's second child.
class Gauge : public Component {
public:
    static constexpr const char* kElementsName = "_Gauge Elements";
    /// Share of a full turn that a completely filled arc image covers.
    static constexpr float kArcFillShare = 0.611f;

    float startAngle = 45.0f;  ///< first mark
    float endAngle = 315.0f;   ///< last mark
    float originX = 0.5f;      ///< dial centre, fraction of the dial's rectangle
    float originY = 0.5f;
    float radiusX = 0.5f;         ///< radius, fraction of the width
    float radiusY = 0.5f;         ///< ... and of the height
    float fullRange = 200.0f;     ///< value at the last mark
    float mainIntervals = 20.0f;  ///< value step between labels
    int secondaryMarksPerInterval = 1;
    float mainMarksLen = 8.0f;
    float mainMarksMargin = -1.0f;
    float secondaryMarksLen = 8.0f;
    float secondaryMarksMargin = -1.0f;
    float labelMargin = 10.0f;       ///< canvas units inward from the radius
    float labelValueDivisor = 1.0f;  ///< label text = value / divisor
    bool drawRedZone = true;
    float redZoneStart = 160.0f;
    float redZoneEnd = 200.0f;
    /// Templates: the label's text style and colour; tick marks at the labels
    /// (optional) in the normal and the red zone.
    const Text* markText = nullptr;
    const Image* mainMark = nullptr;
    const Image* redZoneMark = nullptr;
    Image* backgroundZone = nullptr;  ///< arc of the scale below the red zone
    Image* redlineZone = nullptr;     ///< arc of the red zone
    Vector4 redZoneColor{0.95f, 0.12f, 0.08f, 1.0f};

    /// A new scale: `fullRange` = `redZoneEnd` = `carFullRange`, the red zone
    /// from `carRedZoneStart`; then `Regenerate`.
    void RegenerateWithArgs(float carFullRange, float carRedZoneStart);
    /// Rebuilds the labels and arc fills.
    void Regenerate();
    /// Removes the child "_Gauge Elements" if present.
    void ClearGeneratedObjects();

    /// Angle of a value on the dial (the needle's).
    float AngleOf(float value) const;
    /// The labels made by the last Regenerate, in order.
    GameObject* elements() const { return elements_; }

private:
    GameObject* elements_ = nullptr;
};

/// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfToEven(float value);

}  // namespace sr
