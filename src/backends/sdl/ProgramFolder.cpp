/*
 * Turns SDL's base path string into a filesystem path.
 */
#include "backends/sdl/ProgramFolder.hpp"

#include <SDL.h>

#include <memory>

namespace sdl {

std::filesystem::path programFolder() {
    // Needs no SDL_Init.
    std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    // The path copies the characters before base frees them on return.
    return base ? std::filesystem::path(base.get()) : std::filesystem::path();
}

} // namespace sdl
