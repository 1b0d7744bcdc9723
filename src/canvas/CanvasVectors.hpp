#pragma once
#include "engine/SimdPath.hpp"

namespace canvas {

// The canvas's pixel loops choose among the engine's vector paths.
using eng::fastestSimdPath;
using eng::hasSimdPath;
using eng::SimdPath;
using eng::simdPathName;

} // namespace canvas
