/*
 * Draws an SVG through the installed rasteriser and copies its pixels into a new texture, turning
 * the rows upside down on the way. Each failure returns null with a message in error.
 */
#include "engine/ArtImages.hpp"

#include <cstring>

namespace eng {

TexturePtr ArtImages::load(const std::filesystem::path& contentDir, const std::string& name, int width, int height,
                           std::string& error) const {
    if (width < 1 || height < 1) {
        error = "art/" + name + ".svg: size " + std::to_string(width) + "x" + std::to_string(height) + " is empty";
        return nullptr;
    }
    std::vector<uint8_t> rgba;
    if (!rasterise_ || !rasterise_(contentDir / "art" / (name + ".svg"), width, height, rgba, error)) {
        if (error.empty()) error = "art/" + name + ".svg could not be drawn";
        return nullptr;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // The copy below reads exactly height rows of width * 4 bytes, so a shorter buffer would be
    // read past its end.
    if (rgba.size() != row * static_cast<std::size_t>(height)) {
        error = "art/" + name + ".svg: the decoder returned the wrong amount of pixels";
        return nullptr;
    }
    // Decoders give the top row first; textures keep row 0 at the bottom.
    std::vector<uint8_t> flipped(rgba.size());
    // With a height of 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(height - 1 - y) * row], &rgba[static_cast<std::size_t>(y) * row],
                    row);
    auto tex = makeTexture(width, height);
    tex->loadRawTextureData(flipped);
    tex->name = name;
    return tex;
}

} // namespace eng
