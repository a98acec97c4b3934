#pragma once

#include <cstdint>

namespace sr {

/// The game's one random source (xoshiro256**), seedable so that a headless run
/// with the same seed and inputs gives the same result on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { SetSeed(seed); }
    void SetSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint64_t NextU64();
    /// Integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [min, max].
    float Range(float min, float max);
    /// Float in [0, 1].
    float Value();
    /// True with probability `p` (0..1).
    bool Chance(float p);

private:
    std::uint64_t seed_ = 1;
    std::uint64_t s_[4] = {};
};

}  // namespace sr
