#pragma once
// SDL2 backend: a real window.
//  [X] 1280x723 resizable landscape window, --fullscreen; letterboxed picture
//      in any window shape, art re-rasterised for the new size.
//  [X] 60 frames per second (vsync, and a frame cap where vsync is missing);
//      frame time clamped to 1/15 s after a stall.
//  [X] Mouse as the primary pointer; touch fingers with ids and phases (mouse
//      events that SDL makes up from touches are ignored).
//  [X] Escape and the Android back key as the back key; closing the window quits.
//  [X] Sound through SDL_mixer (one channel per source, one-shots overlapping);
//      silent, with one log line, when there is no audio device.
//  [X] Links with SDL_OpenURL (no shell); reachability from the system or a flag.
//  [X] Debug overlay on F1: collider outlines, frame time, object under the pointer.
//  [X] House adverts when main() passes them (makeAds).
//  [ ] Android packaging (the code paths are SDL's own; not built here).
#include "engine/AdService.hpp"
#include "engine/Math.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Runtime;
}

namespace sdl {

struct Options {
    std::filesystem::path settingsFile;
    std::filesystem::path contentDir; // the game's content folder (scenes, art, audio); main() chooses it
    std::optional<bool> online;
    bool fullscreen = false;
    int fallbackScene = -1; // where a scene that cannot be loaded sends the game
    std::string language;     // --language: this run's language code; empty: the stored one
    std::vector<std::string> systemLocales; // the user's languages (the environment's), for the first start
    std::optional<std::uint64_t> seed; // unset: a new one every start
    // For scripted runs (the window smoke test):
    double quitAfterSeconds = 0;          // seconds of game time; 0: run until the window closes
    std::optional<eng::Vec2> clickAt;     // window pixels, origin top left; clicked after one second of game time
    std::filesystem::path screenshotDir;  // a PNG of the last frame when set
    int readyFd = -1;                     // one byte written there (then closed) once the first frame is shown
    // The advert service of the window build (the game's house adverts); unset keeps the recorder.
    std::function<std::unique_ptr<eng::AdService>(eng::Runtime&)> makeAds;
};

// Runs the game in a window; returns the exit code, or -1 when no window can be opened.
int run(const Options& options);

} // namespace sdl
