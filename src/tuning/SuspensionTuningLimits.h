#pragma once

#include <algorithm>
#include <array>

namespace sr {

/// The stance each suspension stage (0..3) allows, per axle: ride height and
/// wheel offset in centimetres, camber in degrees. Every stage lets the car
/// be raised by up to 2; each stage unlocks more lowering, more negative
/// camber and a wider offset range.
struct SuspensionTuningLimits {
    using Table = std::array<int, 4>;

    static constexpr Table minHeight = {0, -2, -4, -6};
    static constexpr Table maxHeight = {2, 2, 2, 2};
    static constexpr Table minOffset = {0, -1, -1, -2};
    static constexpr Table maxOffset = {1, 2, 4, 6};
    static constexpr Table minCamber = {-1, -3, -5, -8};
    static constexpr Table maxCamber = {0, 0, 0, 0};

    /// A stage number made safe to index with.
    static constexpr std::size_t Index(int stage) { return static_cast<std::size_t>(std::clamp(stage, 0, 3)); }
    /// `value` held inside the stage's range of one table pair.
    static constexpr int Clamp(int value, const Table& min, const Table& max, int stage) {
        return std::clamp(value, min[Index(stage)], max[Index(stage)]);
    }
};

}  // namespace sr
