#pragma once

namespace sr {

/// Which axle a stance, paint or rims menu edits.
enum class AxleSelected { All = 0, Front = 1, Rear = 2 };

}  // namespace sr
