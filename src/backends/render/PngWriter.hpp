#pragma once
#include <SDL.h>

#include <filesystem>
#include <string>

namespace render {

// Writes a surface as an opaque RGB PNG, quickly: the fastest deflate level,
// no row filters, and bands of rows compressed on several threads at once. A
// screenshot compressed the usual way took 30-40 ms, almost all of it
// squeezing a few more kilobytes out of flat cartoon colours; this takes a
// few. False with `error` set.
bool writePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

} // namespace render
