#pragma once
// Headless backend: no window, a fixed 60 frames per second of game time.
//  [X] Scripted pointer input (mouse and touch fingers) and the back key.
//  [X] Recorded sound, adverts (requests and outcomes), links, quits and log lines.
//  [X] The game's own adverts instead of the recorder, on request.
//  [X] Settings in a chosen file; reachability from the system or a flag.
//  [X] PNG screenshots with the shared drawing on an offscreen software renderer
//      (--screenshot-dir, --screenshot-every), and frame capture for the game.
#include "backends/headless/InputScript.hpp"
#include "engine/AppServices.hpp"
#include "engine/Runtime.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace headless {

struct Options {
    int frames = 600;
    std::filesystem::path settingsFile;
    std::filesystem::path contentDir; // the game's content folder (scenes, art, audio); main() chooses it
    std::optional<bool> online;       // unset: ask the system
    std::filesystem::path inputScript;
    std::filesystem::path screenshotDir;
    int screenshotEvery = 0;
    int fallbackScene = -1;                 // where a scene that cannot be loaded sends the game
    std::string language;                   // --language: this run's language code; empty: the stored one
    std::vector<std::string> systemLocales; // the user's languages, for the first start
    std::uint64_t seed = 1;                 // the random numbers', so that a run is the same every time
    // The ad service to use; unset: a recorder that shows nothing.
    std::function<std::unique_ptr<eng::AdService>(eng::Runtime&)> makeAds;
};

// Reachability from the system unless a flag fixes it; links are recorded, and
// a quit is recorded and ends the run after its frame.
class HeadlessAppServices : public eng::RecordingAppServices {
public:
    HeadlessAppServices(eng::Runtime& runtime, std::optional<bool> online) : runtime_(runtime), online_(online) {}
    void quit() override {
        RecordingAppServices::quit();
        runtime_.requestQuit();
    }
    eng::Reachability reachability() override {
        if (online_) return *online_ ? eng::Reachability::ViaLocalAreaNetwork : eng::Reachability::NotReachable;
        return eng::systemReachability();
    }

private:
    eng::Runtime& runtime_;
    std::optional<bool> online_;
};

constexpr float kFrameTime = 1.0f / 60.0f;

// Hook for drawing each frame (the shared renderer plugs in here).
using FrameHook = std::function<void(eng::Runtime&, int frame, bool last)>;

// A stream over stdout, made at the first call: the standard streams would
// set up the C++ locale at every start, a window's too.
std::ostream& standardOutput();

// Runs the game headless and returns the process exit code; prints one JSON
// line describing the run to `report`.
int run(const Options& options, std::ostream& report, const FrameHook& onFrame = {});

// Reads every scene of the build list and every template, printing one line
// per problem; 0 when all are usable.
int checkContent(const std::filesystem::path& contentDir, std::ostream& out);

// How a run ended, for the report.
enum class RunEnd { Frames, Quit, Error };

// The JSON line: frames, the seed, scenes entered, final scene, log lines,
// links, advert requests and outcomes, sounds and how the run ended. A byte
// that is not UTF-8 (from a file name or a content file) shows as U+FFFD.
std::string reportLine(eng::Runtime& runtime, int frames, RunEnd end = RunEnd::Frames, std::uint64_t seed = 1);

} // namespace headless
