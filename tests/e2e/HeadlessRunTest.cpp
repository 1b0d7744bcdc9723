#include "backends/headless/InputScript.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

using testing_support::TempDir;

namespace {

struct GameRun {
    int exitCode;
    std::string out; // standard output and error together
};

// `env`: the environment's changes, as `env` takes them ("-u LANG LANGUAGE=fr").
GameRun runGame(const std::string& args, const std::string& env = {}) {
    std::string cmd = (env.empty() ? "" : "env " + env + " ") + RW_GAME_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    GameRun r{-1, {}};
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The report is the line that starts with an object and holds "frames".
nlohmann::json report(const GameRun& r) {
    std::size_t at = r.out.find("\"frames\"");
    std::size_t start = r.out.rfind('\n', at);
    std::string line = r.out.substr(start == std::string::npos ? 0 : start + 1);
    return nlohmann::json::parse(line.substr(0, line.find('\n')));
}

} // namespace

TEST(HeadlessRun, LaunchShowsTheLoadingScreenThenTheMenu) {
    TempDir dir;
    GameRun r = runGame("--headless --frames 600 --offline --settings " + dir.file("s.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = report(r);
    EXPECT_EQ(j["frames"], 600);
    EXPECT_EQ(j["scenes"], nlohmann::json::parse("[0, 1]"));
    EXPECT_EQ(j["finalScene"], 1);
}

// The first start's language: the first the game speaks of LANGUAGE's list, then LC_ALL, LC_MESSAGES, LANG.
TEST(HeadlessRun, AFirstStartTakesTheFirstSpokenOfTheUsersLanguages) {
    const std::pair<const char*, const char*> cases[] = {
        {"LANGUAGE=fr:en LANG=en_US.UTF-8", "fr"},
        {"LANGUAGE=xx:sv_SE LANG=de_DE.UTF-8", "sv"},
        {"LANGUAGE= LC_MESSAGES=uk_UA.UTF-8 LANG=en_US.UTF-8", "uk"},
        {"LANG=tr_TR.UTF-8", "tr"},
        {"LANGUAGE=xx LANG=C", "en"},
    };
    for (auto [env, code] : cases) {
        TempDir dir;
        GameRun r = runGame("--headless --frames 2 --settings " + dir.file("s.json").string(),
                            std::string("-u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG ") + env);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        std::ifstream settings(dir.file("s.json"));
        EXPECT_EQ(nlohmann::json::parse(settings)["Language"], code) << env;
    }
}

TEST(HeadlessRun, BrokenContentAtLaunchEndsWithOneClearLine) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("content/scenes"));
    std::ofstream(dir.file("content/build.json")) << R"({"scenes": ["start"]})";
    std::ofstream(dir.file("content/scenes/start.json")) << R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    GameRun r = runGame("--headless --frames 10 --content " + dir.file("content").string() + " --settings " +
                    dir.file("s.json").string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("scenes/start.json: /objects/0/components/0/type: unknown component type 'Nope'"),
              std::string::npos)
        << r.out;
}

TEST(HeadlessRun, ABadInputScriptOrFlagIsRefused) {
    TempDir dir;
    std::ofstream(dir.file("in.json")) << R"({"events": [{"frame": 0, "action": "press"}]})";
    GameRun r = runGame("--headless --input " + dir.file("in.json").string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("/events/0/frame: expected a frame number from 1"), std::string::npos) << r.out;
    EXPECT_EQ(runGame("--headless --frames lots").exitCode, 2);
    EXPECT_EQ(runGame("--bogus").exitCode, 2);
}

TEST(HeadlessRun, ScriptNumbersTooLargeOrOfTheWrongKindAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"frame": 4294967297, "action": "press", "screen": [1, 1]})", "/events/0/frame: expected a frame number from 1"},
        {R"({"frame": 2, "action": 5, "screen": [1, 1]})", "/events/0/action: expected"},
        {R"({"frame": 2, "action": "press", "finger": 18446744073709551615, "screen": [1, 1]})",
         "/events/0/finger: expected 0 or more"},
        {R"({"frame": 2, "action": "press", "screen": [1e39, 1]})", "/events/0/screen: expected [x, y] within 1000000"},
        {R"({"frame": 2, "action": "move", "world": [3, -2e6]})", "/events/0/world: expected [x, y] within 1000000"},
    };
    for (auto& [event, message] : cases) {
        std::string error;
        try {
            headless::InputScript::parse(std::string(R"({"events": [)") + event + "]}", "in.json");
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(std::string("in.json: ") + message), std::string::npos) << event << " -> " << error;
    }
}

TEST(HeadlessRun, KeyPadAndWindowEventsAreCheckedByName) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"frame": 2, "action": "key", "key": "f13"})", "/events/0/key: expected one of up, down"},
        {R"({"frame": 2, "action": "keydown"})", "/events/0/key: expected one of"},
        {R"({"frame": 2, "action": "pad", "button": "x"})", "/events/0/button: expected one of a, b"},
        {R"({"frame": 2, "action": "stick", "stick": [2, 0]})", "/events/0/stick: expected [x, y] from -1 to 1"},
        {R"({"frame": 2, "action": "window", "event": "closed"})", "/events/0/event: expected one of focus-lost"},
    };
    for (auto& [event, message] : cases) {
        std::string error;
        try {
            headless::InputScript::parse(std::string(R"({"events": [)") + event + "]}", "in.json");
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(std::string("in.json: ") + message), std::string::npos) << event << " -> " << error;
    }
    auto ok = headless::InputScript::parse(R"({"events": [{"frame": 3, "action": "key", "key": "enter"},
        {"frame": 4, "action": "stick", "stick": [0.5, -1]}, {"frame": 5, "action": "window", "event": "minimised"}]})",
                                           "in.json");
    EXPECT_EQ(ok.events.size(), 3u);
    EXPECT_EQ(ok.lastFrame(), 5) << "a key goes up in the frame after its own";
}

// The consent answered with a key and a gamepad, and the window away for five
// seconds: game time and sound hold, and the menu comes that much later.
TEST(HeadlessRun, KeysAndAGamepadPlayAndAnAwayWindowHoldsTimeAndSound) {
    TempDir dir;
    std::ofstream(dir.file("in.json")) << R"({"events": [
        {"frame": 250, "action": "key", "key": "tab"},
        {"frame": 255, "action": "pad", "button": "start"},
        {"frame": 260, "action": "pad", "button": "a"}]})";
    std::ofstream(dir.file("away.json")) << R"({"events": [
        {"frame": 20, "action": "window", "event": "focus-lost"},
        {"frame": 320, "action": "window", "event": "focus-gained"}]})";
    // The consent is behind the grown-ups' gate, whose question a script cannot answer.
    const std::string content = testing_support::contentWithGate(dir, false).string();
    auto run = [&](const char* script, const char* settings, int frames) {
        GameRun r =
            runGame("--headless --offline --content " + content + " --frames " + std::to_string(frames) + " --settings " +
                    dir.file(settings).string() + (script ? std::string(" --input ") + dir.file(script).string() : ""));
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return report(r);
    };
    run("in.json", "keys.json", 300);
    std::ifstream saved(dir.file("keys.json"));
    EXPECT_EQ(nlohmann::json::parse(saved)["ConsentSet"], 1)
        << "the consent's OK, reached by Tab and Start, pressed with A";

    // The menu comes at about frame 210 (the loading bar fills on game time).
    EXPECT_EQ(run(nullptr, "plain.json", 480)["scenes"], nlohmann::json::parse("[0, 1]"));
    EXPECT_EQ(run("away.json", "away1.json", 480)["scenes"], nlohmann::json::parse("[0]")) << "held while away";
    auto j = run("away.json", "away2.json", 600);
    EXPECT_EQ(j["scenes"], nlohmann::json::parse("[0, 1]")) << "and on once back";
    EXPECT_EQ(j["pauses"],
              nlohmann::json::parse(R"([{"frame": 20, "sound": "pause"}, {"frame": 320, "sound": "resume"}])"));
}

TEST(HeadlessRun, ExitYesEndsTheRunAtOnceAndTheReportSaysHow) {
    TempDir dir;
    std::ofstream(dir.file("s.json")) << R"({"PRIVACY": 2, "ConsentSet": 1})"; // no consent panel
    std::ofstream(dir.file("in.json")) << R"({"events": [
        {"frame": 420, "action": "tap", "object": "MenuCanvas/Exit"},
        {"frame": 480, "action": "tap", "object": "ExitCanvas/ExitPanel/Card/Yes"}]})";
    const std::string args = "--headless --frames 600 --offline --settings " + dir.file("s.json").string() +
                             " --input " + dir.file("in.json").string();
    // Without the grown-ups' gate, Yes quits at once.
    TempDir off;
    GameRun r = runGame(args + " --content " + testing_support::contentWithGate(off, false).string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = report(r);
    EXPECT_EQ(j["end"], "quit");
    EXPECT_LT(j["frames"].get<int>(), 500); // not the 600 asked for
    bool clicked = false; // the Yes button's click sound is in the list, with its frame
    for (auto& sound : j["sounds"])
        if (sound["frame"].get<int>() >= 480 && !sound["clip"].get<std::string>().empty()) clicked = true;
    EXPECT_TRUE(clicked) << j["sounds"].dump();

    // As shipped, Yes asks a grown-up first; nobody answers, so the game goes on.
    r = runGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    j = report(r);
    EXPECT_EQ(j["end"], "frames");
    bool asked = false;
    for (auto& sound : j["sounds"]) asked = asked || sound["clip"] == "gate_title";
    EXPECT_TRUE(asked) << j["sounds"].dump();
}

TEST(HeadlessRun, ASceneThatCannotBeLoadedSendsTheChildToTheMenu) {
    TempDir dir;
    std::filesystem::copy(std::string(RW_CONTENT_DIR), dir.file("content"), std::filesystem::copy_options::recursive);
    std::ofstream(dir.file("content/scenes/selection.json")) << "{ broken";
    std::ofstream(dir.file("s.json")) << R"({"PRIVACY": 2, "ConsentSet": 1})";
    std::ofstream(dir.file("in.json")) << R"({"events": [{"frame": 420, "action": "tap", "object": "MenuCanvas/Play"}]})";
    auto args = "--headless --frames 900 --offline --content " + dir.file("content").string() + " --settings " +
                dir.file("s.json").string() + " --input " + dir.file("in.json").string();
    GameRun r = runGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = report(r);
    EXPECT_EQ(j["scenes"], nlohmann::json::parse("[0, 1, 0, 1]")) << r.out; // menu, loading, and back to the menu
    EXPECT_NE(r.out.find("Scene 2 not loaded: scenes/selection.json: /: syntax error"), std::string::npos);

    // With the menu broken too there is nowhere to go: the run fails with the reason.
    std::ofstream(dir.file("content/scenes/menu.json")) << "[]";
    std::ofstream(dir.file("content/build.json")) << R"({"scenes": ["loading", "menu"]})";
    r = runGame("--headless --frames 900 --offline --content " + dir.file("content").string() + " --settings " +
                dir.file("s.json").string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(report(r)["end"], "error");
    EXPECT_NE(r.out.find("recycle-workshop: scene 1 cannot be loaded: scenes/menu.json"), std::string::npos) << r.out;
}

TEST(HeadlessRun, TheHouseAdvertsReportEveryRequestAndOutcomeAndTheRewardIsKept) {
    TempDir dir;
    std::ofstream(dir.file("s.json")) << R"({"PRIVACY": 2, "ConsentSet": 1})";
    std::ofstream(dir.file("in.json")) << R"({"events": [
        {"frame": 300, "action": "tap", "object": "MenuCanvas/Play"},
        {"frame": 560, "action": "tap", "object": "Canvas/Level9/Lock"},
        {"frame": 580, "action": "tap", "object": "RewardedOffer/Offer/Card/Yes"}]})";
    // The gate's question cannot be scripted: this road is the one without it.
    GameRun r = runGame("--headless --house-ads --online --frames 950 --content " +
                        testing_support::contentWithGate(dir, false).string() + " --settings " +
                        dir.file("s.json").string() + " --input " + dir.file("in.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = report(r);
    auto has = [&](const char* key, const char* value) {
        for (auto& e : j["ads"])
            if (e.contains(key) && e[key] == value && e["frame"].is_number()) return true;
        return false;
    };
    EXPECT_TRUE(has("call", "initialize(consent)")) << j["ads"].dump();
    EXPECT_TRUE(has("outcome", "interstitial not loaded")) << "the menu asks before one has loaded";
    EXPECT_TRUE(has("outcome", "banner shown"));
    EXPECT_TRUE(has("call", "showRewardedVideo"));
    EXPECT_TRUE(has("outcome", "rewarded video watched to the end")) << j["ads"].dump();
    std::ifstream saved(dir.file("s.json"));
    EXPECT_EQ(nlohmann::json::parse(saved)["REWARDED50"], 50);
}
