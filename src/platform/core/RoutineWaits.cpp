#include "platform/core/RoutineWaits.h"

#include <cmath>

namespace sr::detail {

std::int64_t SecondsToMicros(float seconds) {
    if (!(seconds > 0.0f)) return 0;  // negative and NaN waits are one frame
    return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6));
}

}  // namespace sr::detail
