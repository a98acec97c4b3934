/*
 * Translates between layer numbers and names by scanning one constant table, so both directions
 * agree: 8 gives "Cars" and "Cars" gives 8. A number without an entry, such as 3, gives an empty
 * view.
 */
#include "platform/physics/PhysicsLayers.h"

#include <array>
#include <utility>

namespace sr {

namespace {
constexpr std::array<std::pair<int, std::string_view>, 8> kNamedLayers{{
    {PhysicsLayers::kDefault, "Default"},
    {PhysicsLayers::kIgnoreRaycast, "Ignore Raycast"},
    {PhysicsLayers::kCars, "Cars"},
    {PhysicsLayers::kSilentObstacles, "Silent Obstacles"},
    {PhysicsLayers::kTraffic, "Traffic"},
    {PhysicsLayers::kRoad, "Road"},
    {PhysicsLayers::kBarriers, "Barriers"},
    {PhysicsLayers::kSeeThroughCarVisuals, "See-through Car Visuals"},
}};
}  // namespace

std::string_view PhysicsLayers::Name(int layer) {
    for (const auto& [index, name] : kNamedLayers) {
        if (index == layer) return name;
    }
    return {};
}

int PhysicsLayers::FromName(std::string_view name) {
    for (const auto& [index, layerName] : kNamedLayers) {
        // The match is exact, case included: "cars" gives -1, whose layer mask is 0.
        if (layerName == name) return index;
    }
    return -1;
}

}  // namespace sr
