#pragma once
// SDL2 backend: a real window.
//  [X] 1280x723 resizable landscape window, --fullscreen; letterboxed picture
//      in any window shape, art re-rasterised for the new size.
//  [X] 60 frames per second (vsync, and a frame cap where vsync is missing);
//      frame time clamped to 1/15 s after a stall.
//  [X] Mouse as the primary pointer; touch fingers with ids and phases (mouse
//      events that SDL makes up from touches are ignored).
//  [X] Escape and the Android back key as the back key; closing the window quits.
//  [X] Keys for the focus ring (arrows, Tab, Enter, Space) and gamepads through
//      SDL's game controller API; F11 and Alt+Enter toggle full screen.
//  [X] Focus lost or minimised: game time holds and the sound pauses.
//  [X] High-density windows draw at the drawable's pixel size; the window's
//      class ("recycle-workshop") and icon.
//  [X] Sound through the game's own mixer on SDL's audio device (one channel
//      per source, one-shots overlapping); silent, with one log line, when
//      there is no audio device.
//  [X] Links with SDL_OpenURL (no shell); reachability from the system or a flag.
//  [X] Debug overlay on F1 with --debug: collider outlines, frame time, object under the pointer.
//  [X] House adverts when main() passes them (makeAds).
//  [X] A browser page (WebAssembly): the same loop one frame per browser frame.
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
    bool debug = false;                     // F1 shows the debug overlay
    int fallbackScene = -1;                 // where a scene that cannot be loaded sends the game
    std::string language;                   // --language: this run's language code; empty: the stored one
    std::vector<std::string> systemLocales; // the user's languages (the environment's), for the first start
    std::optional<std::uint64_t> seed;      // unset: a new one every start
    // For scripted runs (the window smoke test):
    double quitAfterSeconds = 0;         // seconds of game time; 0: run until the window closes
    std::optional<eng::Vec2> clickAt;    // window pixels, origin top left; clicked after one second of game time
    std::filesystem::path screenshotDir; // a PNG of the last frame when set
    int readyFd = -1;                    // one byte written there (then closed) once the first frame is shown
    // Scripted play (an input script): every game step is exactly 1/60 s, so a script lands on the same
    // game frames as on the headless backend; `stepsPerFrame` steps to each shown frame; the game ends
    // after `frames` steps (0: when it quits). `beforeStep` gets each step's number (from 1).
    bool fixedSteps = false;
    int stepsPerFrame = 1;
    long frames = 0;
    std::function<void(eng::Runtime&, long step)> beforeStep;
    // After each shown frame (a page keeps its stored settings in step from here).
    std::function<void(eng::Runtime&)> afterFrame;
    // Once the game is over, before it is taken down: the steps it ran and whether it ended by quitting.
    std::function<void(eng::Runtime&, long steps, bool quit)> onEnd;
    // The advert service of the window build (the game's house adverts); unset keeps the recorder.
    std::function<std::unique_ptr<eng::AdService>(eng::Runtime&)> makeAds;
};

// The game in a window, one frame at a time: the desktop's loop calls frame()
// until it says the game is over; a browser calls it from its frame callback.
class WindowGame {
public:
    // Null, with `code` -1 when no window can be opened or 1 when the game cannot start.
    static std::unique_ptr<WindowGame> open(const Options& options, int& code);
    ~WindowGame();
    // One frame: events, a game step, the picture. False once the game is over.
    bool frame();
    // Ends the game (screenshot and report for scripted runs); returns the exit code.
    int finish();

private:
    struct State;
    explicit WindowGame(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

// Runs the game in a window; returns the exit code, or -1 when no window can be opened.
int run(const Options& options);

} // namespace sdl
