#pragma once

namespace canvas {

// A canvas coordinate as a whole pixel. Points far outside any texture are
// clamped so the integer maths after them cannot overflow; NaN lands off the
// canvas too.
inline int toPixel(float v) {
    constexpr int kFar = 1 << 20;
    if (!(v > -static_cast<float>(kFar))) return -kFar; // NaN fails every comparison
    if (v > static_cast<float>(kFar)) return kFar;
    return static_cast<int>(v);
}

} // namespace canvas
