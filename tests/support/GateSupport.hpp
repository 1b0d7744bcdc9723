#pragma once
// The grown-ups' gate in tests: switched off where a test plays the flows as
// they are without it, and a content folder whose config.json switches it off.
#include "shell/GrownUpGate.hpp"
#include "support/GameHarness.hpp"

#include <nlohmann/json.hpp>

#include <fstream>

namespace testing_support {

// Off for the rest of this run; the game manager must exist already.
inline void switchGateOff(GameHarness& g) {
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    ASSERT_NE(gate, nullptr) << "no gate: the game manager is not there yet";
    gate->setOn(false);
}

inline const std::string kGatePath = "GameManager/GrownUpGate/Gate";

inline bool gateOpen(GameHarness& g) {
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    return gate && gate->isOpen();
}

// A grown-up taps the number asked for (or, with `wrong`, another one); false
// when no question is up.
inline bool answerGate(GameHarness& g, bool wrong = false) {
    GrownUpGate* gate = GrownUpGate::find(g.rt());
    if (!gate || !gate->isOpen()) return false;
    int n = wrong ? gate->asked() % GrownUpGate::kNumbers + 1 : gate->asked();
    g.click(kGatePath + "/Card/N" + std::to_string(n));
    return true;
}

// The shipped content seen through links, with config.json's "grownUpGate"
// set to `on`. Returns the folder to use as the content folder.
inline std::filesystem::path contentWithGate(const TempDir& dir, bool on) {
    namespace fs = std::filesystem;
    const fs::path shipped = RW_CONTENT_DIR;
    fs::path out = dir.file("content");
    fs::create_directories(out);
    for (const fs::directory_entry& e : fs::directory_iterator(shipped))
        if (e.path().filename() == "config.json") continue;
        else if (e.is_directory()) fs::create_directory_symlink(e.path(), out / e.path().filename());
        else fs::create_symlink(e.path(), out / e.path().filename());
    nlohmann::json config = nlohmann::json::parse(std::ifstream(shipped / "config.json"));
    config["grownUpGate"] = on;
    std::ofstream(out / "config.json") << config.dump(2) << "\n";
    return out;
}

} // namespace testing_support
