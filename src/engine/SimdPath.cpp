/*
 * Finds the widest vector instruction set the processor offers, once per run, and answers later
 * queries from that stored result.
 */
#include "engine/SimdPath.hpp"

namespace eng {

namespace {

SimdPath widest() {
#if defined(__x86_64__)
    __builtin_cpu_init(); // may run from a static initialiser, before the library's own
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return SimdPath::Avx512;
    if (__builtin_cpu_supports("avx2")) return SimdPath::Avx2;
    return SimdPath::Sse2;
#else
    return SimdPath::Words;
#endif
}

} // namespace

SimdPath fastestSimdPath() {
    static const SimdPath chosen = widest();
    return chosen;
}

// Relies on the enumerators running from narrowest to widest: with Avx2 (2) as the fastest, Sse2
// (1) passes and Avx512 (3) does not.
bool hasSimdPath(SimdPath path) { return static_cast<int>(path) <= static_cast<int>(fastestSimdPath()); }

const char* simdPathName(SimdPath path) {
    switch (path) {
    case SimdPath::Words: return "words";
    case SimdPath::Sse2: return "sse2";
    case SimdPath::Avx2: return "avx2";
    case SimdPath::Avx512: return "avx512";
    }
    return "?";
}

} // namespace eng
