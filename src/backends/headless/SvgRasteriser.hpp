#pragma once
#include "engine/ArtImages.hpp"

namespace headless {

// Draws SVG art at a requested size with SDL_image; needs no window or
// video driver, so both backends and the tests use it.
eng::ArtImages::Rasterise svgRasteriser();

} // namespace headless
