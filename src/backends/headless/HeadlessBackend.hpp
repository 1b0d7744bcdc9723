#pragma once
// Headless backend: no window, a fixed 60 frames per second of game time.
//  [X] Scripted pointer input (mouse and touch fingers) and the back key.
//  [X] Recorded sound, adverts, links, quits and log lines.
//  [X] Settings in a chosen file; reachability from the system or a flag.
//  [X] PNG screenshots with the shared drawing on an offscreen software renderer
//      (--screenshot-dir, --screenshot-every), and frame capture for the game.
#include "backends/headless/InputScript.hpp"
#include "engine/AppServices.hpp"
#include "engine/Runtime.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace headless {

struct Options {
    int frames = 600;
    std::filesystem::path settingsFile;
    std::filesystem::path contentDir; // the game's content folder (scenes, art, audio); main() chooses it
    std::optional<bool> online; // unset: ask the system
    std::filesystem::path inputScript;
    std::filesystem::path screenshotDir;
    int screenshotEvery = 0;
};

// Reachability from the system unless a flag fixes it; links and quits are recorded.
class HeadlessAppServices : public eng::RecordingAppServices {
public:
    explicit HeadlessAppServices(std::optional<bool> online) : online_(online) {}
    eng::Reachability reachability() override {
        if (online_) return *online_ ? eng::Reachability::ViaLocalAreaNetwork : eng::Reachability::NotReachable;
        return eng::systemReachability();
    }

private:
    std::optional<bool> online_;
};

constexpr float kFrameTime = 1.0f / 60.0f;

// Hook for drawing each frame (the shared renderer plugs in here).
using FrameHook = std::function<void(eng::Runtime&, int frame, bool last)>;

// Runs the game headless and returns the process exit code; prints one JSON
// line describing the run to `report`.
int run(const Options& options, std::ostream& report, FrameHook onFrame = {});

// Reads every scene of the build list and every template, printing one line
// per problem; 0 when all are usable.
int checkContent(const std::filesystem::path& contentDir, std::ostream& out);

// The JSON line: frames, scenes entered, final scene, log lines.
std::string reportLine(eng::Runtime& runtime, int frames);

} // namespace headless
