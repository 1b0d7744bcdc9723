#pragma once
#include "backends/render/ArtRaster.hpp"

#include <filesystem>

namespace eng {
class Runtime;
}

namespace render {

// Draws the runtime's frame once on a software target of width x height,
// keeping every picture it rasterises in `store` rather than drawing it. A
// window runs this on another thread while its renderer starts, so its first
// frame finds its pictures (the backdrop takes tens of milliseconds) made.
// Reads the runtime only; nothing else may touch it, nor SDL_ttf, meanwhile.
void rasteriseAhead(eng::Runtime& runtime, int width, int height, const std::filesystem::path& contentDir,
                    RasterStore& store);

} // namespace render
