#pragma once

namespace eng {

// The vector instructions the pixel loops can use. `Words` (32-bit words, no
// vectors) runs everywhere; the others where the processor has them, checked
// at run time, since the build itself targets plain x86-64.
enum class SimdPath { Words, Sse2, Avx2, Avx512 };

bool hasSimdPath(SimdPath path);
// The widest this machine has.
SimdPath fastestSimdPath();
const char* simdPathName(SimdPath path);

} // namespace eng
