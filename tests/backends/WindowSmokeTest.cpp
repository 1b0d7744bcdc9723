// The real binary in a real window under Xvfb, with a scripted click.
// Run by its own ctest entry (label "window"); skipped without xvfb-run.
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/wait.h>

using testing_support::TempDir;

TEST(WindowSmoke, OpensPlaysAClickAndClosesCleanly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    // Window pixel (640, 600) from the top left is engine pixel (640, 123) from the bottom left.
    // The display and bus libraries keep a few allocations until exit; under the
    // sanitizer build their leak report would fail a clean run of ours.
    // The first start takes the first language of LANGUAGE the game speaks, before LANG.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 env -u LC_ALL -u LC_MESSAGES LANGUAGE=fr:en LANG=en_US.UTF-8 "
                      "xvfb-run -a -s '-screen 0 1400x900x24' " +
                      std::string(RW_GAME_BINARY) + " --offline --settings " + dir.file("s.json").string() +
                      " --quit-after-seconds 5 --click-at 640,600 --screenshot-dir " + dir.file("shots").string() +
                      " 2>" + dir.file("err.txt").string();
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << out;

    auto line = out.substr(out.rfind('{'));
    nlohmann::json j = nlohmann::json::parse(line.substr(0, line.find('\n')));
    EXPECT_GT(j["frames"].get<int>(), 60);
    EXPECT_EQ(j["scenes"], nlohmann::json::array({0, 1})) << "the bar filled and the menu opened";
    ASSERT_EQ(j["presses"].size(), 1u);
    EXPECT_NEAR(j["presses"][0][0].get<float>(), 640, 1);
    EXPECT_NEAR(j["presses"][0][1].get<float>(), 123, 1);

    std::filesystem::path shot;
    for (auto& e : std::filesystem::directory_iterator(dir.file("shots"))) shot = e.path();
    ASSERT_FALSE(shot.empty()) << "no screenshot";
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(IMG_Load(shot.string().c_str()), SDL_FreeSurface);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 723);
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    std::set<uint32_t> colours;
    for (int y = 0; y < rgba->h; y += 7)
        for (int x = 0; x < rgba->w; x += 7)
            colours.insert(*reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) +
                                                              y * rgba->pitch + x * 4) &
                           0xffffff);
    EXPECT_GT(colours.size(), 40u) << "the window showed a picture, not a blank";

    std::ifstream settings(dir.file("s.json"));
    EXPECT_EQ(nlohmann::json::parse(settings, nullptr, false).value("Language", ""), "fr");

    // Without a sound card the game's one warning stands in for the sound library's lines.
    std::ifstream errFile(dir.file("err.txt"));
    std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    if (err.find("no audio device") != std::string::npos) {
        EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    }
}

// An input script plays a window as it plays the headless game: the same frames
// (several to each shown frame), the same report and the same stored answer.
TEST(WindowSmoke, AnInputScriptPlaysAWindowAsItPlaysTheHeadlessGame) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    // The grown-ups' OK, tapped once its card is up (engine pixels, origin bottom left); the gate's
    // question cannot be scripted, so both play the content without it.
    const std::string content = " --content " + testing_support::contentWithGate(dir, false).string();
    std::ofstream(dir.file("tap.json")) << R"({"events": [{"frame": 300, "action": "press", "screen": [820, 183]},
                                                         {"frame": 302, "action": "release", "screen": [820, 183]}]})";
    auto play = [&](const std::string& prefix, const std::string& flags, const std::string& name) {
        std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + prefix + std::string(RW_GAME_BINARY) + flags + content +
                          " --offline --settings " + dir.file(name + ".json").string() + " --input " +
                          dir.file("tap.json").string() + " --frames 420 --language en 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        while (std::size_t n = p ? fread(buf, 1, sizeof buf, p) : 0) out.append(buf, n);
        int status = p ? pclose(p) : -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        std::ifstream stored(dir.file(name + ".json"));
        nlohmann::json settings = nlohmann::json::parse(stored, nullptr, false);
        std::size_t report = out.rfind("{\"ads\"");
        return std::make_pair(
            nlohmann::json::parse(report == std::string::npos ? "" : out.substr(report), nullptr, false), settings);
    };
    auto [window, windowSettings] = play("xvfb-run -a -s '-screen 0 1400x900x24' ", " --steps-per-frame 3", "window");
    auto [headless, headlessSettings] = play("", " --headless", "headless");
    ASSERT_TRUE(window.is_object() && headless.is_object());
    EXPECT_EQ(window["frames"], 420);
    EXPECT_EQ(window["end"], "frames");
    EXPECT_EQ(window["scenes"], headless["scenes"]);
    EXPECT_EQ(window["scenes"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(windowSettings.value("ConsentSet", 0), 1) << "the tap answered the card";
    EXPECT_EQ(windowSettings, headlessSettings);
}

// The window as the desktop sees it: its class (what a desktop entry's
// StartupWMClass matches) and an icon of its own.
TEST(WindowSmoke, TheWindowCarriesTheGamesClassAndIcon) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xprop is not installed";
    TempDir dir;
    // Asked once the first frame is shown (the game writes a byte to the pipe then); the icon
    // follows that frame, so it is asked for again for up to a second.
    std::ofstream(dir.file("look.sh"))
        << "mkfifo " << dir.file("ready") << "\n"
        << "ASAN_OPTIONS=detect_leaks=0 " << RW_GAME_BINARY << " --offline --settings " << dir.file("s.json")
        << " --quit-after-seconds 2 --ready-fd 3 3>" << dir.file("ready") << " >/dev/null 2>&1 &\n"
        << "head -c 1 " << dir.file("ready") << " >/dev/null\n"
        << "for i in 1 2 3 4 5 6 7 8 9 10; do\n"
        << "  xprop -name 'Recycle Workshop' _NET_WM_ICON | grep -q CARDINAL && break; sleep 0.1\n"
        << "done\n"
        << "xprop -name 'Recycle Workshop' WM_CLASS _NET_WM_ICON | cut -c 1-120 | head -n 3\n"
        << "wait\n";
    std::string cmd =
        "env -u SDL_VIDEO_X11_WMCLASS -u SDL_VIDEO_WAYLAND_WMCLASS xvfb-run -a -s '-screen 0 1400x900x24' sh " +
        dir.file("look.sh").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    EXPECT_NE(out.find("WM_CLASS(STRING) = \"recycle-workshop\", \"recycle-workshop\""), std::string::npos) << out;
    EXPECT_NE(out.find("_NET_WM_ICON(CARDINAL) = "), std::string::npos) << out;
}
