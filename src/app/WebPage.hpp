#pragma once
// The game on a web page (the WebAssembly build): the browser runs the frames.
#include "backends/sdl/SdlBackend.hpp"

namespace web {

// Opens the game on the page's canvas and hands its frames to the browser's
// frame callback; returns at once (0), the game runs on. The page's script is
// told of the first frame, each frame's cost, stored settings to write back and
// the end of the game (web/page.js).
int start(sdl::Options options);

} // namespace web
