#pragma once

#include <cmath>

namespace sr {

/// Wraps a distance along a closed ring of `length` metres into [0, length) (0 for
/// an empty ring). Distances within a lap of the ring, as nearly all are, skip the
/// remainder's division and give the very same result: in that range the remainder
/// is exactly the distance itself, or the distance minus (or plus) one lap.
inline float WrapRingDistance(float distance, float length) {
    if (length <= 0.0f) return 0.0f;
    float d = distance;
    if (d >= 0.0f && d < length) return d;
    if (d >= length && d < 2.0f * length) return d - length;  // exact: d and length are within a factor 2
    if (!(d < 0.0f && d > -length)) d = std::fmod(distance, length);
    if (d < 0.0f) d += length;
    return d >= length ? 0.0f : d;
}

/// `index % count` for a count above 0, without the division for an index already in
/// [0, count) or one past it, as ring indices nearly always are.
inline int WrapRingIndex(int index, int count) {
    if (index >= 0 && index < count) return index;
    if (index == count) return 0;
    return index % count;
}

}  // namespace sr
