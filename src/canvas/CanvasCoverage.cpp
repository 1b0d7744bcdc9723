#include "canvas/CanvasCoverage.hpp"

#include <bit>
#include <cstring>

namespace canvas {

bool coverageDue(int& countdown) {
    if (--countdown != 0) return false;
    countdown = kCoverageInterval;
    return true;
}

int alphaBalance(const uint8_t* bytes, std::size_t size) {
    if (!bytes) return 0;
    // Every alpha byte below `size` sits in a whole pixel word. Read words and
    // test the alpha lane with a branch-free compare: the compiler turns this
    // into vector compares and the count runs at the speed of the read.
    static_assert(std::endian::native == std::endian::little, "alpha is taken as the top byte of a word");
    const std::size_t pixels = size / 4;
    uint32_t zeros = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        uint32_t w;
        std::memcpy(&w, bytes + i * 4, 4);
        zeros += w < 0x01000000u ? 1u : 0u;
    }
    return static_cast<int>(zeros) - static_cast<int>(pixels - zeros);
}

float coveragePercent(int balance, std::size_t size) {
    return static_cast<float>(balance) / static_cast<float>(size) * 100.0f * 4.0f;
}

} // namespace canvas
