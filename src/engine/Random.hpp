#pragma once
#include <cstdint>

namespace eng {

// The engine's one source of random numbers (reward draws, particle bursts).
// Seed it in tests to make a run repeatable.
class Random {
public:
    Random(); // seeded from the system
    explicit Random(std::uint64_t seed) { this->seed(seed); }

    void seed(std::uint64_t seed) { state_ = seed; }
    std::uint64_t next();

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform in [min, max).
    float range(float min, float max);

private:
    std::uint64_t state_ = 0;
};

} // namespace eng
