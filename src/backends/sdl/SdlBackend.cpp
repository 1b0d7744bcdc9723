#include "backends/sdl/SdlBackend.hpp"

namespace sdl {

int run(const Options&) { return -1; }

} // namespace sdl
