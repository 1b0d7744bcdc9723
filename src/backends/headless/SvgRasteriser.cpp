/*
 * Hands the engine a function that opens an SVG file, has SDL_image draw it at the asked size,
 * converts it to RGBA32 and copies it into a byte vector.
 */
#include "backends/headless/SvgRasteriser.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace headless {

eng::ArtImages::Rasterise svgRasteriser() {
    return [](const std::filesystem::path& file, int width, int height, std::vector<uint8_t>& rgba,
              std::string& error) {
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
        if (!rw) {
            error = file.string() + ": " + SDL_GetError();
            return false;
        }
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> drawn(IMG_LoadSizedSVG_RW(rw, width, height),
                                                                       SDL_FreeSurface);
        // The sized SVG call does not close its stream, so it is closed here, before the failure
        // check can return.
        SDL_RWclose(rw);
        if (!drawn) {
            error = file.string() + ": " + IMG_GetError();
            return false;
        }
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(
            SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
        // A surface smaller than asked would be read past its end by the copy below.
        if (!s || s->w != width || s->h != height) {
            error = file.string() + ": could not be drawn at " + std::to_string(width) + "x" + std::to_string(height);
            return false;
        }
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        rgba.resize(row * static_cast<std::size_t>(height));
        SDL_LockSurface(s.get());
        // Rows go one at a time because pitch may be larger than width times 4.
        for (int y = 0; y < height; ++y)
            std::memcpy(&rgba[static_cast<std::size_t>(y) * row], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                        row);
        SDL_UnlockSurface(s.get());
        return true;
    };
}

} // namespace headless
