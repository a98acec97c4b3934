#pragma once

#include <memory>
#include <span>

#include "platform/render/CarBodyShape.h"
#include "platform/render/Mesh.h"

namespace sr {

/// Meshes built from numbers: everything the game draws is made here or from
/// these pieces, nothing is loaded from model files.
class ProceduralMeshes {
public:
    /// Material slots of `CarBody`.
    static constexpr int kCarPaintSlot = 0;  ///< body panels and roof
    static constexpr int kCarGlassSlot = 1;  ///< windshield, side and rear windows
    static constexpr int kCarTrimSlot = 2;   ///< sills, grille and bumper lips
    /// Material slots of `CarLamps`.
    static constexpr int kHeadLampSlot = 0;
    static constexpr int kTailLampSlot = 1;
    /// Material slots of `Wheel`.
    static constexpr int kTyreSlot = 0;
    static constexpr int kRimSlot = 1;

    static std::shared_ptr<Mesh> Box(const Vector3& size);
    /// Box with rounded edges and corners of `radius`, `segments` steps per rounding.
    static std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments = 3);
    /// Upright cylinder (axis Y) centred at the origin, with caps.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16);
    /// Flat rectangle on the ground (XZ), facing up, centred at the origin.
    static std::shared_ptr<Mesh> Plane(float width, float length, int subdivisions = 1);
    /// Flat soft ellipse facing up whose vertex alpha falls from 1 at the centre
    /// to 0 at the rim: a contact shadow under a car with a dark transparent material.
    static std::shared_ptr<Mesh> SoftDisc(float width, float length, int segments = 24);

    /// Car body lofted from its dimensions: lower body with wheel arches over
    /// the wheel centres, cabin with windows and roof. Slots: paint, glass, trim.
    static std::shared_ptr<Mesh> CarBody(const CarBodyShape& shape);
    /// Head and tail lamp lenses just proud of the body's nose and tail. Slots: head, tail.
    static std::shared_ptr<Mesh> CarLamps(const CarBodyShape& shape);
    /// Wheel turning about X, centred at the origin: tyre and a rim with
    /// `spokes` spokes, the rim's face on the +X side (turn the wheel 180
    /// degrees about Y for the car's left side). Slots: tyre, rim.
    static std::shared_ptr<Mesh> Wheel(float radius, float width, int spokes = 5, float rimFraction = 0.68f);
    /// Rim alone (one slot): barrel, lip, hub and `spokes` spokes of `spokeWidth` (m), outer
    /// radius `rimRadius`, for a tyre `width` wide; turning about X, face on the +X side, open
    /// between the spokes so the brake behind shows.
    static std::shared_ptr<Mesh> Rim(float rimRadius, float width, int spokes, float spokeWidth);
    /// Tyre alone (one slot): outer radius `radius`, seated on a rim of `rimRadius`, `width` wide.
    static std::shared_ptr<Mesh> Tyre(float radius, float rimRadius, float width);
    /// Brake disc (one slot) turning about X, centred on the wheel's middle plane.
    static std::shared_ptr<Mesh> BrakeRotor(float radius, float thickness);
    /// Brake caliper (one slot) gripping a disc of `rotorRadius` at its rear upper edge,
    /// symmetric about the wheel's middle plane.
    static std::shared_ptr<Mesh> BrakeCaliper(float rotorRadius, float thickness);

    /// Cross-section swept along a path: each profile point is (lateral offset to
    /// the right of travel, height). A surface faces the side its profile
    /// direction turns to when rotated a quarter turn towards "up": a profile
    /// running left to right faces up, one running upwards faces left.
    /// `uvPerMetre` scales the texture coordinate along the path.
    static std::shared_ptr<Mesh> ExtrudeProfile(std::span<const Vector3> path,
                                                std::span<const Vector2> profile, float uvPerMetre = 0.1f);
    /// Flat road ribbon of `width` along a polyline, `lateralOffset` to the
    /// right of it, `height` above it.
    static std::shared_ptr<Mesh> RoadRibbon(std::span<const Vector3> path, float width,
                                            float lateralOffset = 0.0f, float height = 0.0f);
    /// Dashed line along a polyline: dashes of `dashLength` with gaps of
    /// `gapLength`, `lateralOffset` to the right of the path, `height` above it
    /// (a few millimetres keep it clear of the road surface).
    static std::shared_ptr<Mesh> DashedStrip(std::span<const Vector3> path, float width, float lateralOffset,
                                             float dashLength, float gapLength, float height = 0.01f);
};

}  // namespace sr
