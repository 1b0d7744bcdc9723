#include "engine/Random.hpp"

#include <limits>
#include <random>

namespace eng {

Random::Random() {
    std::random_device device;
    seed((std::uint64_t{device()} << 32) ^ device());
}

std::uint64_t Random::next() {
    // splitmix64: small state, good enough spread for games, same on every platform.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t n = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejects the top sliver so every value is equally likely.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    std::uint64_t x;
    do x = next();
    while (x >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(x % n));
}

float Random::range(float min, float max) {
    float unit = static_cast<float>(next() >> 40) / static_cast<float>(1u << 24); // [0, 1)
    return min + (max - min) * unit;
}

} // namespace eng
