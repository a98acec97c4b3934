#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace sr {

/// A set of layers, one bit per layer (bit n = layer n).
using LayerMask = std::uint32_t;

/// The scene's layer table. A game object's layer (`GameObject::layer()`) decides
/// which other layers its colliders meet (the world's collision matrix) and
/// which queries see it (their layer mask). Layers are 0..31.
struct PhysicsLayers {
    static constexpr int kCount = 32;

    static constexpr int kDefault = 0;           ///< anything not placed elsewhere
    static constexpr int kIgnoreRaycast = 2;     ///< left out of the default query mask
    static constexpr int kCars = 8;              ///< the player's car colliders and wheels
    static constexpr int kSilentObstacles = 9;   ///< obstacles that spark but make no crash sound
    static constexpr int kTraffic = 10;          ///< road-traffic cars
    static constexpr int kRoad = 11;             ///< road surface and shoulders
    static constexpr int kBarriers = 12;         ///< roadside barriers
    static constexpr int kSeeThroughCarVisuals = 14;  ///< see-through car visuals; also the bot's colliders in a battle

    static constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
    /// What queries see when the caller names no mask: everything but kIgnoreRaycast.
    static constexpr LayerMask kDefaultQueryMask = kAllLayers & ~(1u << kIgnoreRaycast);

    /// Mask of one layer; 0 for a layer outside 0..31.
    static constexpr LayerMask Mask(int layer) {
        return layer >= 0 && layer < kCount ? (LayerMask{1} << layer) : LayerMask{0};
    }
    /// Mask of several layers: `PhysicsLayers::Mask({kTraffic, kBarriers})`.
    static constexpr LayerMask Mask(std::initializer_list<int> layers) {
        LayerMask mask = 0;
        for (int layer : layers) mask |= Mask(layer);
        return mask;
    }
    static constexpr bool Contains(LayerMask mask, int layer) { return (mask & Mask(layer)) != 0; }

    /// Name of a named layer ("Cars", "Traffic", ...), empty for an unnamed one.
    static std::string_view Name(int layer);
    /// Layer with that name, or -1.
    static int FromName(std::string_view name);
};

}  // namespace sr
