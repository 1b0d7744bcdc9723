/*
 * Saves a test's recorded gestures and starting state as a JSON input script, and manages the
 * temporary folders tests write to.
 */
#include "support/GameHarness.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <random>

namespace testing_support {

bool GameHarness::writeInputScript(const std::filesystem::path& file) {
    // Indexed by Gesture::Kind, so the order must stay press, move, release.
    static const char* const kActions[] = {"press", "move", "release"};
    nlohmann::json events = nlohmann::json::array();
    for (const Gesture& g : gestures_)
        events.push_back({{"frame", g.frame}, {"action", kActions[g.kind]}, {"screen", {g.screen.x, g.screen.y}}});
    nlohmann::json script{{"online", app_->network != eng::Reachability::NotReachable},
                          {"scenes", rt_.scenes().entered()},
                          {"frames", frameCounter_},
                          {"settings", startSettings_},
                          {"events", events}};
    std::ofstream out(file);
    out << script.dump() << "\n";
    // Flushing first lets a failed open or write show in the result.
    return static_cast<bool>(out.flush());
}

TempDir::TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("rw-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

} // namespace testing_support
