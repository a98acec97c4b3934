/*
 * Turns a 64-bit seed into a repeatable stream of numbers. The seed is expanded into four state
 * words, and each draw from them advances that one shared state, so the order and number of draws
 * decide every later result.
 */
#include "platform/core/Random.h"

namespace sr {
namespace {
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::SetSeed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    for (auto& word : s_) word = SplitMix64(x);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the stream does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, because a span such as -2000000000 to 2000000000 does not fit in
    // a 32-bit int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(NextU64() % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both ends are reachable.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

bool Random::Chance(float p) { return Value() < p; }

}  // namespace sr
