#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/PhysicsLayers.h"

namespace sr {

class BoxCollider;
class Rigidbody;
class TrafficSpawner;

/// The boxes of every traffic car and race car of a battle, as they stand at
/// the start of a physics step, for the self-driving cars' ray probes: a ray
/// against a few dozen oriented boxes is a handful of multiplications each,
/// where the physics world's general convex test costs far more. Placed in the
/// scene before the cars, so it refreshes before their path controllers plan.
///
/// It holds every collider on the traffic and car layers of the battle scene
/// (the scene puts nothing else there), so a probe may answer those layers
/// from it alone.
class ObstacleBoxSnapshot : public Component {
public:
    struct Box {
        Vector3 centre{0.0f};
        Quaternion inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< world to box frame
        Vector3 halfExtents{0.5f};
        float boundingRadius = 0.0f;
        std::uint32_t layerBit = 0;
        const Rigidbody* body = nullptr;
    };

    /// Four floats side by side (the compiler's vector type: one instruction
    /// works on all four lanes), and four bit sets.
    using Lanes = float __attribute__((vector_size(16)));
    using LaneBits = std::uint32_t __attribute__((vector_size(16)));
    /// Boxes four to a row, lane by lane, so that a ray is tested against four at
    /// once: first the bounding spheres, then, for a row with a box in reach, the
    /// slabs of all four boxes.
    struct Row {
        Lanes x{}, y{}, z{};              ///< centre
        Lanes radius{};                   ///< bounding sphere
        LaneBits layerBit{};              ///< 0 in an unused lane: nothing meets it
        Lanes qx{}, qy{}, qz{}, qw{};     ///< world to box frame (`Box::inverseRotation`)
        Lanes hx{}, hy{}, hz{};           ///< half extents
        std::uint32_t index[4] = {};      ///< into `boxes()`
    };
    using Rows = std::vector<Row>;

    /// The layers the snapshot answers for on its own.
    static constexpr std::uint32_t kLayers =
        PhysicsLayers::Mask({PhysicsLayers::kTraffic, PhysicsLayers::kCars, PhysicsLayers::kSeeThroughCarVisuals});

    /// Takes the boxes of a car (its colliders and their layers are read every step).
    void AddCar(GameObject& car);

    /// Re-reads the boxes' poses (and picks up traffic cars added since).
    void Refresh();
    void FixedUpdate() override { Refresh(); }

    /// First hit within `maxDistance` of the ray from `origin` along `direction` (unit)
    /// with a box on `layerMask`, never one of `ignore`'s; a ray starting inside a box
    /// does not hit that box.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                 const Rigidbody* ignore, float& distance, const Box*& hitBox) const;
    /// The same over only the boxes in `subset` (in ascending order of their index),
    /// e.g. those `Gather` found near a car.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                 const Rigidbody* ignore, const Rows& subset, float& distance, const Box*& hitBox) const;

    /// First box on `layerMask` (never one of `ignore`'s) that a sphere of `radius` swept
    /// from `origin` along `direction` (unit) meets within `maxDistance`, as the distance
    /// its centre travels: the sweep is a ray against each box grown by the radius, which
    /// takes the box's edges and corners a little wider than round (by at most 0.74 of the
    /// radius at a corner). A box the sphere overlaps at the start is not reported.
    /// `subset` as for `Raycast`, or null for every box.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    std::uint32_t layerMask, const Rigidbody* ignore, const Rows* subset, float& distance,
                    const Box*& hitBox) const;

    /// Lists (in `out`, ascending) every box that may touch the sphere around `centre`,
    /// never one of `ignore`'s: a ray that stays inside the sphere can hit no other.
    void Gather(const Vector3& centre, float radius, const Rigidbody* ignore,
                std::vector<std::uint32_t>& out) const;
    /// The boxes listed in `subset` (indices into `boxes()`) as they stand now, four to a
    /// row, for `Raycast` and `SphereCast`; allocates nothing once `out` has a row per four boxes.
    void RowsOf(const std::vector<std::uint32_t>& subset, Rows& out) const;

    const std::vector<Box>& boxes() const { return boxes_; }
    /// Every box, in `boxes()`'s order.
    const Rows& rows() const { return rows_; }
    /// Counts the refreshes: rows made from an earlier one are out of date.
    std::uint64_t refreshCount() const { return refreshCount_; }

    TrafficSpawner* traffic = nullptr;

private:
    void CollectTraffic();
    /// The nearest box of `rows` on `layerMask` (never `ignore`'s) that the ray enters
    /// nearer than `best`: a ray starting inside a box does not hit that box, and
    /// `grow` m is added to every half extent (a swept sphere's radius). Each row's
    /// four boxes are tested side by side; of those a ray enters equally near, the
    /// first in the rows' order is the hit.
    void KeepNearest(const Rows& rows, const Vector3& origin, const Vector3& direction,
                     std::uint32_t layerMask, const Rigidbody* ignore, float grow, float& best,
                     const Box*& hitBox) const;
    static void Append(Rows& rows, std::size_t& lanes, const Box& box, std::uint32_t index);

    std::vector<const BoxCollider*> carColliders_;
    std::vector<const BoxCollider*> colliders_;  ///< the cars' and the traffic's, in a fixed order
    std::vector<Box> boxes_;
    Rows rows_;  ///< `boxes_` four to a row
    std::uint64_t refreshCount_ = 0;
    std::size_t trafficCarsSeen_ = 0;
};

}  // namespace sr
