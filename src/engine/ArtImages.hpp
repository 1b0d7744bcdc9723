#pragma once
#include "engine/Texture.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Pictures of content/art as CPU-readable textures. The engine has no image
// decoder of its own: a backend installs this service with one (SVG needs
// the backend's image library).
class ArtImages {
public:
    // Draws the file at width x height into RGBA rows, top row first; false
    // with `error` set when it cannot.
    using Rasterise = std::function<bool(const std::filesystem::path& file, int width, int height,
                                         std::vector<uint8_t>& rgba, std::string& error)>;

    explicit ArtImages(Rasterise rasterise) : rasterise_(std::move(rasterise)) {}

    // A new texture of art/<name>.svg (row 0 at the bottom); null with `error` set.
    TexturePtr load(const std::filesystem::path& contentDir, const std::string& name, int width, int height,
                    std::string& error) const;

private:
    Rasterise rasterise_;
};

} // namespace eng
