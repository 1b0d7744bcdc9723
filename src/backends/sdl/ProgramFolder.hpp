#pragma once
#include <filesystem>

namespace sdl {

// The folder the running program was started from (its real location, links
// resolved); empty when the system cannot tell.
std::filesystem::path programFolder();

} // namespace sdl
