#pragma once

#include <array>

#include "platform/core/Color.h"

namespace sr {

/// The authored colour of each performance class, "F" (index 0) to "X" (index 8).
struct PerformanceRatingColorList {
    std::array<Color, 9> PerformanceLevelColors{};
};

}  // namespace sr
