#pragma once
// SDL2 backend: a real window.
//  [ ] Window, drawing, mouse, touch, back key, sound, links (to come).
#include <filesystem>
#include <optional>

namespace sdl {

struct Options {
    std::filesystem::path settingsFile;
    std::filesystem::path contentDir = RW_CONTENT_DIR;
    std::optional<bool> online;
    bool fullscreen = false;
};

// Runs the game in a window; returns the exit code, or -1 when no window can be opened.
int run(const Options& options);

} // namespace sdl
