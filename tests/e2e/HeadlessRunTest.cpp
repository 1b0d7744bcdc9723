/*
 * Starts the built game as a child process without a window and judges it from outside: by its
 * exit code, its printed text, the JSON report among that text and the settings file it leaves
 * behind. Typically a test writes settings, an input script or damaged content into a temporary
 * folder, passes the paths as flags through runGame, checks the exit code and then hands the
 * output to report, which needs a report line to be there. The tests of the script's rules start
 * no process and ask the parser directly through scriptError. Frame numbers tie it together: a
 * script says when something is tapped, and the number of frames asked for must leave enough time
 * for the effect to show. The last test runs nothing and searches the bytes of the game's binary.
 */
#include "backends/headless/InputScript.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>
#include <sys/wait.h>

using testing_support::TempDir;

namespace {

// An exitCode of -1 is no code of the game's: it means that the command could not be started or
// did not end by a normal exit.
struct GameRun {
    int exitCode;
    // Because both streams share one text, a test can look for a warning and for the report in the
    // same string.
    std::string out; // standard output and error together
};

// `env`: the environment's changes, as `env` takes them ("-u LANG LANGUAGE=fr").
GameRun runGame(const std::string& args, const std::string& env = {}) {
    // The line goes through a shell, so a caller has to quote paths or values the shell would
    // split or drop. With env "LANG=C" and args "--bogus" it becomes: env LANG=C, the binary,
    // --bogus, 2>&1.
    std::string cmd = (env.empty() ? "" : "env " + env + " ") + RW_GAME_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    // Starts at -1 so that a failed popen returns at once with a code no test accepts.
    GameRun r{-1, {}};
    if (!p) return r;
    // The output is read until fread gives 0, that is until the child closes its end. Calling
    // pclose earlier could leave the child writing into a pipe nobody reads.
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // pclose waits for the child and gives a wait status, not the exit code, so the code has to be
    // unpacked, and only when the process exited normally.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The report is the line that starts with an object and holds "frames".
nlohmann::json report(const GameRun& r) {
    // The search takes the first "frames" in quotes, so no earlier line of the output may hold
    // that text. When it is missing, rfind starts from the end and what follows the last newline
    // goes to the parser, which throws on empty text.
    std::size_t at = r.out.find("\"frames\"");
    // No newline before the report means it is on the very first line; npos is then turned into
    // position 0 below.
    std::size_t start = r.out.rfind('\n', at);
    std::string line = r.out.substr(start == std::string::npos ? 0 : start + 1);
    // Cut at the next newline, since other output may follow. The report therefore has to be
    // written on one line.
    return nlohmann::json::parse(line.substr(0, line.find('\n')));
}

// What parsing a script of the one event says is wrong with it ("" when nothing is).
std::string scriptError(const char* event) {
    // Only a std::runtime_error counts as the parser's verdict. Any other exception leaves this
    // function and fails the test that called it.
    try {
        // The event is wrapped as the sole entry of the list, which is why the expected messages
        // all point at /events/0. The name "in.json" is not opened; it is the label put in front
        // of the message.
        headless::InputScript::parse(std::string(R"({"events": [)") + event + "]}", "in.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

// The settings path names a file that does not exist yet, so this is a launch with nothing saved.
TEST(HeadlessRun, LaunchShowsTheLoadingScreenThenTheMenu) {
    TempDir dir;
    GameRun r = runGame("--headless --frames 600 --offline --settings " + dir.file("s.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = report(r);
    EXPECT_EQ(j["frames"], 600);
    // The whole list is compared, in order of entry, so a scene entered twice or one too many
    // fails as well as a missing one.
    EXPECT_EQ(j["scenes"], nlohmann::json::parse("[0, 1]"));
    EXPECT_EQ(j["finalScene"], 1);
}

// The first start's language: the first the game speaks of LANGUAGE's list, then LC_ALL, LC_MESSAGES, LANG.
TEST(HeadlessRun, AFirstStartTakesTheFirstSpokenOfTheUsersLanguages) {
    // The rows in turn: the list beats LANG; an unknown xx is passed over and sv_SE is cut to sv;
    // an empty LANGUAGE counts as unset, so LC_MESSAGES decides; LANG alone is enough; and when
    // nothing fits, the game speaks English.
    const std::pair<const char*, const char*> cases[] = {
        {"LANGUAGE=fr:en LANG=en_US.UTF-8", "fr"},
        {"LANGUAGE=xx:sv_SE LANG=de_DE.UTF-8", "sv"},
        {"LANGUAGE= LC_MESSAGES=uk_UA.UTF-8 LANG=en_US.UTF-8", "uk"},
        {"LANG=tr_TR.UTF-8", "tr"},
        {"LANGUAGE=xx LANG=C", "en"},
    };
    for (auto [env, code] : cases) {
        // A new folder for each row, because settings left by the row before would make this no
        // longer a first start.
        TempDir dir;
        // The four variables are removed before the row's own are set, so the language of the
        // machine that runs the tests cannot leak in. The order matters to env: its -u options
        // must stand before the assignments.
        GameRun r = runGame("--headless --frames 2 --settings " + dir.file("s.json").string(),
                            std::string("-u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG ") + env);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        // Read after runGame has returned, when the game has exited. Two frames are enough for the
        // chosen language to be in the file.
        std::ifstream settings(dir.file("s.json"));
        EXPECT_EQ(nlohmann::json::parse(settings)["Language"], code) << env;
    }
}

// Content that cannot be used ends with exit code 1, while a wrong flag or script, in the test
// below, ends with 2.
TEST(HeadlessRun, BrokenContentAtLaunchEndsWithOneClearLine) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("content/scenes"));
    // The stream is a temporary, so the file is written and closed at the end of the statement,
    // before the game starts. The other files written this way rely on the same thing.
    std::ofstream(dir.file("content/build.json")) << R"({"scenes": ["start"]})";
    std::ofstream(dir.file("content/scenes/start.json"))
        << R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    GameRun r = runGame("--headless --frames 10 --content " + dir.file("content").string() + " --settings " +
                        dir.file("s.json").string());
    EXPECT_EQ(r.exitCode, 1);
    // The message must name the file and the path to the value inside it: first object, first
    // component, its type.
    EXPECT_NE(r.out.find("scenes/start.json: /objects/0/components/0/type: unknown component type 'Nope'"),
              std::string::npos)
        << r.out;
}

TEST(HeadlessRun, ABadInputScriptOrFlagIsRefused) {
    TempDir dir;
    // Frames count from 1, so 0 is the nearest wrong value. The event also lacks a place to press,
    // yet the frame is what gets reported.
    std::ofstream(dir.file("in.json")) << R"({"events": [{"frame": 0, "action": "press"}]})";
    GameRun r = runGame("--headless --input " + dir.file("in.json").string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("/events/0/frame: expected a frame number from 1"), std::string::npos) << r.out;
    // A number that is not one and a flag that does not exist get the same code as the bad script.
    EXPECT_EQ(runGame("--headless --frames lots").exitCode, 2);
    EXPECT_EQ(runGame("--bogus").exitCode, 2);
}

TEST(HeadlessRun, ScriptNumbersTooLargeOrOfTheWrongKindAreRefused) {
    // Each number is picked to look harmless after a careless conversion. 4294967297 is 2^32 + 1
    // and would be frame 1 in 32 bits; 18446744073709551615 is 2^64 - 1 and would be finger -1
    // when signed; 1e39 is beyond the largest float, about 3.4e38. -2e6 fits a float and only
    // breaks the limit of 1000000.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"frame": 4294967297, "action": "press", "screen": [1, 1]})",
         "/events/0/frame: expected a frame number from 1"},
        {R"({"frame": 2, "action": 5, "screen": [1, 1]})", "/events/0/action: expected"},
        {R"({"frame": 2, "action": "press", "finger": 18446744073709551615, "screen": [1, 1]})",
         "/events/0/finger: expected 0 or more"},
        {R"({"frame": 2, "action": "press", "screen": [1e39, 1]})", "/events/0/screen: expected [x, y] within 1000000"},
        {R"({"frame": 2, "action": "move", "world": [3, -2e6]})", "/events/0/world: expected [x, y] within 1000000"},
    };
    for (auto& [event, message] : cases) {
        const std::string error = scriptError(event);
        // The event and the message received are printed on failure, since all rows fail at this
        // same line.
        EXPECT_NE(error.find(std::string("in.json: ") + message), std::string::npos) << event << " -> " << error;
    }
}

TEST(HeadlessRun, KeyPadAndWindowEventsAreCheckedByName) {
    // One row for each kind of event: an unknown name, a name left out, a stick pushed past 1. The
    // texts end early on purpose to match only the start of the list of allowed names, so names
    // added at its end do not break them.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"frame": 2, "action": "key", "key": "f13"})", "/events/0/key: expected one of up, down"},
        {R"({"frame": 2, "action": "keydown"})", "/events/0/key: expected one of"},
        {R"({"frame": 2, "action": "pad", "button": "x"})", "/events/0/button: expected one of a, b"},
        {R"({"frame": 2, "action": "stick", "stick": [2, 0]})", "/events/0/stick: expected [x, y] from -1 to 1"},
        {R"({"frame": 2, "action": "window", "event": "closed"})", "/events/0/event: expected one of focus-lost"},
    };
    for (auto& [event, message] : cases) {
        const std::string error = scriptError(event);
        EXPECT_NE(error.find(std::string("in.json: ") + message), std::string::npos) << event << " -> " << error;
    }
    // The stick's -1 is the edge of its range and still allowed.
    auto ok = headless::InputScript::parse(R"({"events": [{"frame": 3, "action": "key", "key": "enter"},
        {"frame": 4, "action": "stick", "stick": [0.5, -1]}, {"frame": 5, "action": "window", "event": "minimised"}]})",
                                           "in.json");
    // A key press stays one event in the list although it has two effects, down and up.
    EXPECT_EQ(ok.events.size(), 3u);
    // The key of frame 3 is up again in frame 4, the stick moves in 4 and the window changes in 5,
    // so 5 is the last frame with anything to do.
    EXPECT_EQ(ok.lastFrame(), 5) << "a key goes up in the frame after its own";
}

// The consent answered with a key and a gamepad, and the window away for five
// seconds: game time and sound hold, and the menu comes that much later.
TEST(HeadlessRun, KeysAndAGamepadPlayAndAnAwayWindowHoldsTimeAndSound) {
    TempDir dir;
    // The first key comes at frame 250, after the menu has appeared at about 210, and the gaps of
    // five frames let one press finish before the next.
    std::ofstream(dir.file("in.json")) << R"({"events": [
        {"frame": 250, "action": "key", "key": "tab"},
        {"frame": 255, "action": "pad", "button": "start"},
        {"frame": 260, "action": "pad", "button": "a"}]})";
    // From frame 20 to 320 are 300 frames, the five seconds at 60 frames a second.
    std::ofstream(dir.file("away.json")) << R"({"events": [
        {"frame": 20, "action": "window", "event": "focus-lost"},
        {"frame": 320, "action": "window", "event": "focus-gained"}]})";
    // The consent is behind the grown-ups' gate, whose question a script cannot answer.
    const std::string content = testing_support::contentWithGate(dir, false).string();
    // Each call names its own settings file, so the consent saved by one run cannot change the
    // next. A null script leaves out --input altogether. The exit code is checked with EXPECT
    // because ASSERT cannot be used in a lambda that returns a value.
    auto run = [&](const char* script, const char* settings, int frames) {
        GameRun r = runGame("--headless --offline --content " + content + " --frames " + std::to_string(frames) +
                            " --settings " + dir.file(settings).string() +
                            (script ? std::string(" --input ") + dir.file(script).string() : ""));
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return report(r);
    };
    run("in.json", "keys.json", 300);
    // The answer is read from the saved file, which shows that it was stored and not just accepted
    // on screen.
    std::ifstream saved(dir.file("keys.json"));
    EXPECT_EQ(nlohmann::json::parse(saved)["ConsentSet"], 1)
        << "the consent's OK, reached by Tab and Start, pressed with A";

    // The menu comes at about frame 210 (the loading bar fills on game time).
    EXPECT_EQ(run(nullptr, "plain.json", 480)["scenes"], nlohmann::json::parse("[0, 1]"));
    // With 300 frames held, the menu moves from about 210 to about 510. A run of 480 frames ends
    // before that, one of 600 after it, while the run without a script reaches the menu well
    // within 480.
    EXPECT_EQ(run("away.json", "away1.json", 480)["scenes"], nlohmann::json::parse("[0]")) << "held while away";
    auto j = run("away.json", "away2.json", 600);
    EXPECT_EQ(j["scenes"], nlohmann::json::parse("[0, 1]")) << "and on once back";
    // The list must hold exactly one pause and one resume, on the frames the script gave, so a
    // repeated pause fails too.
    EXPECT_EQ(j["pauses"],
              nlohmann::json::parse(R"([{"frame": 20, "sound": "pause"}, {"frame": 320, "sound": "resume"}])"));
}

TEST(HeadlessRun, ExitYesEndsTheRunAtOnceAndTheReportSaysHow) {
    TempDir dir;
    // The same file serves both runs below, so the second starts from what the first one left in
    // it.
    std::ofstream(dir.file("s.json")) << R"({"PRIVACY": 2, "ConsentSet": 1})"; // no consent panel
    std::ofstream(dir.file("in.json")) << R"({"events": [
        {"frame": 420, "action": "tap", "object": "MenuCanvas/Exit"},
        {"frame": 480, "action": "tap", "object": "ExitCanvas/ExitPanel/Card/Yes"}]})";
    const std::string args = "--headless --frames 600 --offline --settings " + dir.file("s.json").string() +
                             " --input " + dir.file("in.json").string();
    // Without the grown-ups' gate, Yes quits at once.
    TempDir off;
    // The flag for the changed content is added here only; the second run uses the same arguments
    // without it and so gets the gate.
    GameRun r = runGame(args + " --content " + testing_support::contentWithGate(off, false).string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = report(r);
    EXPECT_EQ(j["end"], "quit");
    // Yes is tapped at frame 480, which leaves fewer than 20 frames for the game to stop.
    EXPECT_LT(j["frames"].get<int>(), 500); // not the 600 asked for
    bool clicked = false;                   // the Yes button's click sound is in the list, with its frame
    // Sounds before frame 480 are passed over, as the tap on Exit at 420 could have made one of
    // its own.
    for (auto& sound : j["sounds"])
        if (sound["frame"].get<int>() >= 480 && !sound["clip"].get<std::string>().empty()) clicked = true;
    EXPECT_TRUE(clicked) << j["sounds"].dump();

    // As shipped, Yes asks a grown-up first; nobody answers, so the game goes on.
    r = runGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    j = report(r);
    // "frames" means that the run used up all the frames it was given, the opposite of the "quit"
    // above.
    EXPECT_EQ(j["end"], "frames");
    bool asked = false;
    // The clip in the list of sounds is the proof that the gate opened; an ignored tap on Yes
    // would also have ended with "frames".
    for (auto& sound : j["sounds"]) asked = asked || sound["clip"] == "gate_title";
    EXPECT_TRUE(asked) << j["sounds"].dump();
}

TEST(HeadlessRun, ASceneThatCannotBeLoadedSendsTheChildToTheMenu) {
    TempDir dir;
    // A full copy, so that a single scene can be broken without touching the content the other
    // tests read.
    std::filesystem::copy(std::string(RW_CONTENT_DIR), dir.file("content"), std::filesystem::copy_options::recursive);
    std::ofstream(dir.file("content/scenes/selection.json")) << "{ broken";
    std::ofstream(dir.file("s.json")) << R"({"PRIVACY": 2, "ConsentSet": 1})";
    // The tap on Play at 420 is what sends the game to the broken selection scene.
    std::ofstream(dir.file("in.json"))
        << R"({"events": [{"frame": 420, "action": "tap", "object": "MenuCanvas/Play"}]})";
    auto args = "--headless --frames 900 --offline --content " + dir.file("content").string() + " --settings " +
                dir.file("s.json").string() + " --input " + dir.file("in.json").string();
    GameRun r = runGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = report(r);
    EXPECT_EQ(j["scenes"], nlohmann::json::parse("[0, 1, 0, 1]")) << r.out; // menu, loading, and back to the menu
    // The path after the file's name is just "/", the whole document, because text that does not
    // parse has no inner place to point at.
    EXPECT_NE(r.out.find("Scene 2 not loaded: scenes/selection.json: /: syntax error"), std::string::npos);

    // With the menu broken too there is nowhere to go: the run fails with the reason.
    std::ofstream(dir.file("content/scenes/menu.json")) << "[]";
    // The list of scenes is cut to loading and menu, so the selection scene broken above is no
    // longer part of this content and the menu is the only one to fail. Its "[]" is valid JSON, so
    // this is a different fault from the syntax error before.
    std::ofstream(dir.file("content/build.json")) << R"({"scenes": ["loading", "menu"]})";
    r = runGame("--headless --frames 900 --offline --content " + dir.file("content").string() + " --settings " +
                dir.file("s.json").string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // The report is still printed when the run fails, and its end says why the frames stopped.
    EXPECT_EQ(report(r)["end"], "error");
    EXPECT_NE(r.out.find("recycle-workshop: scene 1 cannot be loaded: scenes/menu.json"), std::string::npos) << r.out;
}

TEST(HeadlessRun, TheHouseAdvertsReportEveryRequestAndOutcomeAndTheRewardIsKept) {
    TempDir dir;
    std::ofstream(dir.file("s.json")) << R"({"PRIVACY": 2, "ConsentSet": 1})";
    // The taps follow the road to the reward: Play, the lock of level 9, then Yes to the offer.
    // From 580 to 950 there are 370 frames left for the video to play to its end.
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
    // True when one entry has this key with this value and also a numeric frame. contains is asked
    // first because reading a missing key with [] would add it to the entry.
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
    // The reward has to be in the settings file after the game has ended, not only in the report.
    EXPECT_EQ(nlohmann::json::parse(saved)["REWARDED50"], 50);
}

// A byte that is not UTF-8 in a content file or in a file name ends up in the
// report's log; it shows as U+FFFD and the report is still written.
TEST(HeadlessRun, AByteThatIsNotUtf8IsReplacedAndTheReportStillComes) {
    TempDir dir;
    std::filesystem::copy(std::string(RW_CONTENT_DIR), dir.file("content"), std::filesystem::copy_options::recursive);
    std::string selection;
    {
        // The block closes the reading stream before the same file is opened again for writing.
        // Binary mode keeps the bytes exactly as they are.
        std::ifstream in(dir.file("content/scenes/selection.json"), std::ios::binary);
        selection.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The searched text is nine characters long, so the byte lands just inside the quotes of the
    // first name. This needs the content file to keep one space after the colon.
    selection.insert(selection.find("\"name\": \"") + 9, "\xff");
    std::ofstream(dir.file("content/scenes/selection.json"), std::ios::binary) << selection;
    std::ofstream(dir.file("s.json")) << R"({"PRIVACY": 2, "ConsentSet": 1})";
    std::ofstream(dir.file("in.json"))
        << R"({"events": [{"frame": 420, "action": "tap", "object": "MenuCanvas/Play"}]})";
    // The folder's name is that single byte, which puts it into the path the game logs.
    std::filesystem::create_directories(dir.file("\xff"));
    std::ofstream(dir.file("\xff/s.json")) << "not json";

    // The three bytes that UTF-8 uses for the character.
    const std::string replaced = "\xef\xbf\xbd"; // U+FFFD
    // The first run meets the byte inside a scene, after Play is tapped, and so needs 900 frames;
    // the second meets it in the settings path at the start, where 10 are enough. Its path is in
    // quotes for the shell.
    struct Case {
        std::string args, logged;
    } cases[] = {
        {"--frames 900 --content " + dir.file("content").string() + " --settings " + dir.file("s.json").string() +
             " --input " + dir.file("in.json").string(),
         "Scene 2 not loaded: scenes/selection.json"},
        {"--frames 10 --settings '" + dir.file("\xff/s.json").string() + "'",
         "Settings file " + dir.file(replaced + "/s.json").string() + " is not a JSON object"},
    };
    for (const Case& c : cases) {
        GameRun r = runGame("--headless --offline " + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        std::string log = report(r)["log"].dump();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(report(r)["log"].dump(-1, ' ', false).find(replaced), std::string::npos) << log;
    }
}

// The random numbers (which click sound a lift plays, which number the gate
// asks for) come from the seed: a run is the same every time.
TEST(HeadlessRun, ARunIsTheSameEveryTimeAndItsSeedIsInTheReport) {
    TempDir dir;
    // The eight pieces are lifted ten frames apart, from 1000 to 1070, so that the run holds
    // several random draws.
    std::ofstream(dir.file("in.json")) << R"({"events": [
        {"frame": 420, "action": "tap", "object": "MenuCanvas/Play"},
        {"frame": 700, "action": "tap", "object": "Canvas/Level5"},
        {"frame": 1000, "action": "tap", "object": "Grinding/Pieces/WaterBottle"},
        {"frame": 1010, "action": "tap", "object": "Grinding/Pieces/SodaBottle"},
        {"frame": 1020, "action": "tap", "object": "Grinding/Pieces/Cup"},
        {"frame": 1030, "action": "tap", "object": "Grinding/Pieces/Tub"},
        {"frame": 1040, "action": "tap", "object": "Grinding/Pieces/Duck"},
        {"frame": 1050, "action": "tap", "object": "Grinding/Pieces/Jug"},
        {"frame": 1060, "action": "tap", "object": "Grinding/Pieces/Bucket"},
        {"frame": 1070, "action": "tap", "object": "Grinding/Pieces/Brick"}]})";
    // The settings are written afresh before every run, because progress saved by the run before
    // would make the next one differ. The seed is glued to the end of the command and must bring
    // its own leading space.
    auto play = [&](const std::string& seed) {
        std::ofstream(dir.file("s.json")) << R"({"PRIVACY": 2, "ConsentSet": 1})";
        GameRun r = runGame("--headless --offline --frames 1100 --settings " + dir.file("s.json").string() +
                            " --input " + dir.file("in.json").string() + seed);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return report(r);
    };
    nlohmann::json first = play(""), again = play("");
    // Scene 0, the loading screen, stands before every other scene: menu, selection, then the
    // grinder level.
    EXPECT_EQ(first["scenes"], nlohmann::json::parse("[0, 1, 0, 2, 0, 3]"));
    // No seed was given, so this is the default one.
    EXPECT_EQ(first["seed"], 1);
    // Whole reports are compared, so anything put into the report that differs from run to run,
    // such as a clock time, would fail here.
    EXPECT_EQ(first, again);
    std::set<std::string> clicks;
    // A set keeps each clip once. Two different ones among the eight lifts show that the sound is
    // drawn and not fixed.
    for (const nlohmann::json& s : first["sounds"])
        if (s["frame"].get<int>() >= 1000) clicks.insert(s["clip"].get<std::string>());
    EXPECT_GE(clicks.size(), 2u) << "the lifts draw their sounds: " << first["sounds"].dump();
    nlohmann::json seven = play(" --seed 7");
    EXPECT_EQ(seven["seed"], 7);
    EXPECT_EQ(seven, play(" --seed 7"));
    // In turn: no value, a negative one, a digit followed by a letter, and a number beyond 64
    // bits.
    for (const char* bad : {" --seed", " --seed -1", " --seed 1x", " --seed 99999999999999999999"})
        EXPECT_EQ(runGame(std::string("--headless --frames 1") + bad).exitCode, 2) << bad;
}

TEST(HeadlessRun, AnEmptyLanguageIsNoLanguage) {
    // The quotes make the shell pass an empty argument; without them the flag would have no value
    // at all, which is another case.
    GameRun r = runGame("--headless --frames 1 --language ''");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("--language needs a language code"), std::string::npos) << r.out;
}

// With neither HOME nor XDG_DATA_HOME the settings go to the temporary folder,
// where anyone can plant a folder or a link first.
TEST(HeadlessRun, SettingsInASharedFolderAreKeptPrivateOrInMemory) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("tmp"));
    std::filesystem::create_directories(dir.file("elsewhere"));
    // The name the game uses in the temporary folder ends with the user's number, so two users do
    // not share one folder.
    const std::string own = "recycle-workshop-" + std::to_string(::getuid());
    // Links are planted under the plain name and under the user's own, both leading to a folder
    // that must stay empty.
    for (const char* planted : {"recycle-workshop", own.c_str()})
        std::filesystem::create_directory_symlink(dir.file("elsewhere"), dir.file("tmp") / planted);
    // TMPDIR stands in for the shared temporary folder, so the test never touches the real one.
    const std::string env = "env -u HOME -u XDG_DATA_HOME TMPDIR=" + dir.file("tmp").string() + " ";
    std::string cmd = env + RW_GAME_BINARY + " --headless --frames 30 --offline 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The raw wait status is 0 exactly when the game exited normally with code 0, so nothing is
    // unpacked here.
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("elsewhere"))) << "nothing written through the link";
    std::size_t first = out.find("warning: the settings folder");
    EXPECT_NE(first, std::string::npos) << out;
    // The search starts one character after the first warning, so it finds only a second one.
    EXPECT_EQ(out.find("warning:", first + 1), std::string::npos) << "one warning: " << out;
    EXPECT_NE(out.find("kept for this run only"), std::string::npos) << out;

    // A folder of its own, made private, is used.
    std::filesystem::remove(dir.file("tmp") / own);
    // Removing the link left its target alone. The user's own name is now free while the plain one
    // is still planted, and the same command must create a real folder.
    cmd = env + RW_GAME_BINARY + " --headless --frames 30 --offline 2>&1";
    p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    out.clear();
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_EQ(out.find("warning:"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("tmp") / own / "settings.json"));
    // The mask keeps the nine permission bits and the three special ones: all for the owner, none
    // for group or others, 0700 in octal.
    EXPECT_EQ(std::filesystem::status(dir.file("tmp") / own).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// A file of the game that includes <iostream> starts the standard streams at
// every start, and std::regex builds on the C++ locale: either sets up the
// locale, half a megabyte of a window's memory the game has no use for.
TEST(GameBinary, NeitherStartsTheStandardStreamsNorUsesRegularExpressions) {
    std::ifstream in(RW_GAME_BINARY, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A binary that could not be opened would give an empty string, and both searches below would
    // then succeed without having looked at anything.
    ASSERT_GT(bytes.size(), 100000u);
    // This is the mangled name of the constructor of std::ios_base::Init, the object that starts
    // the standard streams.
    EXPECT_EQ(bytes.find("_ZNSt8ios_base4InitC1Ev"), std::string::npos) << "a file of the game includes <iostream>";
    EXPECT_EQ(bytes.find("regex_traits"), std::string::npos) << "the game uses std::regex";
}
