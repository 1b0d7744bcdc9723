// The monkey: plays the real game headless with random input until something
// breaks. Random taps, drags, long holds, several fingers, the back key, points
// off the screen and absurd ones, and taps on the scene's own controls and
// colliders. Seeded and repeatable: the seed is printed first, and the same seed
// replays the same run. Stops on the first error line in the log or a frame
// that hangs; a crash or a sanitizer report ends the process by itself.
//
// --child plays as a small child alone with the game a grown-up has set up
// (consent given): it also stops when a link opens, the game quits, or a
// setting that is a grown-up's to change (the parents' corner, the language,
// consent, rating, the rewarded video) changes; each launch gets at most
// 25,000 events, online and offline by turns.
//
//   rw_monkey [--seed N] [--events N] [--scene INDEX | --whole-game] [--content DIR] [--child]
#include "backends/headless/HeadlessBackend.hpp"
#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/Ui.hpp"
#include "game/Statics.hpp"
#include "shell/GrownUpGate.hpp"
#include "shell/ParentSettings.hpp"
#include "shell/LoadingScene.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Settings {
    std::uint64_t seed = 0;
    long events = 5000;
    int scene = -1; // -1: the whole game from the menu
    std::filesystem::path content = RW_CONTENT_DIR;
    bool child = false;
};

constexpr long kChildRunEvents = 25000;

// The stored values a child must not be able to change.
std::map<std::string, std::optional<int>> grownUpSettings(eng::Runtime& rt) {
    std::map<std::string, std::optional<int>> out;
    std::vector<std::string> keys = {"Language", "ConsentSet", "IsWeRated", "REWARDED50"};
    for (const auto& [key, value] : parents::builtInDefaults()) keys.push_back(key);
    for (const std::string& k : keys)
        out[k] = rt.settings().hasKey(k) ? std::optional<int>(rt.settings().getInt(k)) : std::nullopt;
    return out;
}

// One gesture spread over several frames.
struct Gesture {
    enum Kind { Tap, Drag, Hold, TwoFingers, Back } kind = Tap;
    int frames = 1;  // frames left
    int finger = -1; // -1: the mouse
    eng::Vec2 at, step;
};

class Monkey {
public:
    Monkey(std::uint64_t seed, long events) : random_(seed), eventsLeft_(events) {}

    bool done() const { return eventsLeft_ <= 0; }
    long eventsSent() const { return sent_; }

    // Called after each frame: queues the input of the next one.
    void next(eng::Runtime& rt) {
        eng::Input& in = rt.input();
        if (gesture_.frames <= 0) begin(rt);
        Gesture& g = gesture_;
        --g.frames;
        const bool last = g.frames <= 0;
        switch (g.kind) {
        case Gesture::Back: in.backKey(); break;
        case Gesture::Tap:
            send(in, g.finger, 0, g.at);
            send(in, g.finger, 2, g.at);
            break;
        case Gesture::Drag:
            g.at = {g.at.x + g.step.x, g.at.y + g.step.y};
            send(in, g.finger, last ? 2 : 1, g.at);
            break;
        case Gesture::Hold:
            if (last) send(in, g.finger, 2, g.at);
            break;
        case Gesture::TwoFingers:
            g.at = {g.at.x + g.step.x, g.at.y + g.step.y};
            send(in, 0, last ? 2 : 1, g.at);
            send(in, 1, last ? 2 : 1, {g.at.x + 150, g.at.y - 80});
            break;
        }
    }

private:
    std::mt19937_64 random_;
    long eventsLeft_;
    long sent_ = 0;
    Gesture gesture_;

    int roll(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    float between(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random_() >> 11) * (1.0f / 9007199254740992.0f);
    }

    // Mostly on the screen; now and then just off it, far away or not a number.
    eng::Vec2 point(eng::Runtime& rt) {
        const eng::Vec2 size = rt.screenSize();
        switch (roll(40)) {
        case 0: return {-between(1, 200), between(0, size.y)};
        case 1: return {between(0, size.x), size.y + between(1, 200)};
        case 2: return {std::numeric_limits<float>::quiet_NaN(), between(0, size.y)};
        case 3: return {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        case 4: return {between(-1e9f, 1e9f), between(-1e9f, 1e9f)};
        default: break;
        }
        if (roll(3) == 0) { // a control or a collider of the scene: where the game is played
            std::vector<eng::Vec2> targets;
            eng::Camera* cam = rt.mainCamera();
            rt.forEachObject([&](eng::GameObject& o) {
                if (!o.activeInHierarchy()) return;
                if (auto* r = o.getComponent<eng::RectTransform>(); r && o.getComponent<eng::Button>())
                    targets.push_back(r->screenRect().center());
                else if (auto* c = o.getComponent<eng::BoxCollider2D>(); c && cam && !c->bounds().empty)
                    targets.push_back(cam->worldToScreen(c->bounds().center()));
            });
            if (!targets.empty()) return targets[static_cast<std::size_t>(roll(static_cast<int>(targets.size())))];
        }
        return {between(0, size.x), between(0, size.y)};
    }

    void begin(eng::Runtime& rt) {
        Gesture g;
        const int r = roll(100);
        g.finger = roll(2) == 0 ? -1 : roll(3);
        g.at = point(rt);
        g.step = {between(-40, 40), between(-40, 40)};
        if (r < 2) {
            g.kind = Gesture::Back;
        } else if (r < 45) {
            g.kind = Gesture::Tap;
            g.frames = 1 + roll(20); // taps with pauses between them
        } else if (r < 80) {
            g.kind = Gesture::Drag;
            g.frames = 2 + roll(90);
        } else if (r < 92) {
            g.kind = Gesture::Hold;
            g.frames = 30 + roll(200);
        } else {
            g.kind = Gesture::TwoFingers;
            g.frames = 2 + roll(60);
        }
        gesture_ = g;
        if (g.kind == Gesture::Drag || g.kind == Gesture::Hold) send(rt.input(), g.finger, 0, g.at);
        if (g.kind == Gesture::TwoFingers) {
            send(rt.input(), 0, 0, g.at);
            send(rt.input(), 1, 0, {g.at.x + 150, g.at.y - 80});
        }
    }

    // phase 0 press, 1 move, 2 release
    void send(eng::Input& in, int finger, int phase, eng::Vec2 p) {
        ++sent_;
        --eventsLeft_;
        if (finger < 0) {
            if (phase == 0) in.mouseDown(p);
            else if (phase == 1) in.mouseMove(p);
            else in.mouseUp(p);
        } else {
            if (phase == 0) in.touchDown(finger, p);
            else if (phase == 1) in.touchMove(finger, p);
            else in.touchUp(finger, p);
        }
    }
};

bool parse(int argc, char** argv, Settings& s) {
    s.seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        try {
            if (a == "--seed" && v) s.seed = std::stoull(v), ++i;
            else if (a == "--events" && v) s.events = std::stol(v), ++i;
            else if (a == "--scene" && v) s.scene = std::stoi(v), ++i;
            else if (a == "--whole-game") s.scene = -1;
            else if (a == "--content" && v) s.content = v, ++i;
            else if (a == "--child") s.child = true;
            else return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return s.events > 0;
}

std::atomic<long> progress{0};

} // namespace

int main(int argc, char** argv) {
    Settings s;
    if (!parse(argc, argv, s)) {
        std::cerr
            << "usage: rw_monkey [--seed N] [--events N] [--scene INDEX | --whole-game] [--content DIR] [--child]\n";
        return 2;
    }
    std::cout << "monkey: seed " << s.seed << ", " << s.events << " events, "
              << (s.scene < 0 ? std::string("whole game") : "scene " + std::to_string(s.scene))
              << (s.child ? ", a child alone" : "") << std::endl;

    // A frame that takes this long is a hang, not a slow machine.
    std::thread([] {
        long seen = -1;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(20));
            long now = progress.load();
            if (now == seen) {
                std::cerr << "monkey: hang: no frame finished in 20 s (frame " << now << ")" << std::endl;
                std::abort();
            }
            seen = now;
        }
    }).detach();

    Monkey monkey(s.seed, s.events);
    std::string failure;
    int runs = 0;
    long frames = 0;
    std::vector<int> entered;
    long gatesAsked = 0;
    while (!monkey.done() && failure.empty()) {
        ++runs;
        headless::Options o;
        o.contentDir = s.content;
        o.online = runs % 2 == 0; // both network states
        o.fallbackScene = 1;
        o.seed = s.seed + static_cast<std::uint64_t>(runs); // the game's draws replay with the monkey's seed too
        o.frames = std::numeric_limits<int>::max();
        game::resetStatics(); // a new launch of the game
        if (s.scene >= 0) LoadingScene::sceneIndex = s.scene;
        std::size_t logged = 0;
        std::ostringstream report;
        const long runEnds = monkey.eventsSent() + kChildRunEvents;
        std::map<std::string, std::optional<int>> guarded;
        bool gateWasOpen = false;
        headless::run(o, report, [&](eng::Runtime& rt, int, bool) {
            progress = ++frames;
            if (s.child) {
                if (guarded.empty()) {
                    // A grown-up set the game up on an earlier launch.
                    rt.settings().setInt("PRIVACY", 2);
                    rt.settings().setInt("ConsentSet", 1);
                    guarded = grownUpSettings(rt);
                }
                auto& app = static_cast<eng::RecordingAppServices&>(rt.app());
                if (!app.urls.empty()) failure = "a link opened: " + app.urls.front();
                else if (app.quitRequests > 0) failure = "the game quit";
                else if (grownUpSettings(rt) != guarded) failure = "a grown-up's setting changed";
                GrownUpGate* gate = GrownUpGate::find(rt);
                const bool open = gate && gate->isOpen();
                gatesAsked += open && !gateWasOpen;
                gateWasOpen = open;
                if (!failure.empty()) rt.requestQuit();
                if (monkey.eventsSent() >= runEnds) rt.requestQuit();
            }
            const auto& lines = rt.log().lines();
            for (; logged < lines.size(); ++logged)
                if (lines[logged].level == eng::LogLevel::Error) {
                    failure = lines[logged].text;
                    rt.requestQuit();
                }
            if (monkey.done()) rt.requestQuit();
            if (!rt.quitRequested()) monkey.next(rt);
            if (rt.quitRequested()) {
                const auto& scenes = rt.scenes().entered();
                entered.insert(entered.end(), scenes.begin(), scenes.end());
            }
        });
    }
    if (!failure.empty()) {
        std::cout << "monkey: error after " << monkey.eventsSent() << " events (seed " << s.seed << "): " << failure
                  << std::endl;
        return 1;
    }
    std::cout << "monkey: ok: " << monkey.eventsSent() << " events, " << frames << " frames, " << runs
              << (runs == 1 ? " run" : " runs");
    if (s.child) std::cout << "; the grown-ups' gate asked " << gatesAsked << " times, never passed";
    std::cout << "; scenes entered:";
    for (int index : entered) std::cout << " " << index;
    std::cout << std::endl;
    return 0;
}
