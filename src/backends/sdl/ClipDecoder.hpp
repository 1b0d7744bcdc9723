#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace sdl {

// A whole clip in the mixer's format (16-bit mono at kMixRate), converted once
// here so that playing it costs nothing more: Ogg Opus (libopusfile), Ogg
// Vorbis (libvorbisfile) or WAV (SDL). A clip already in that format is taken
// sample for sample. Empty when the file cannot be read or holds no sound.
std::vector<int16_t> decodeClip(const std::filesystem::path& file);

} // namespace sdl
