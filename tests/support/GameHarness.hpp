#pragma once
// A fresh headless game for one test: real content, recording services,
// statics reset, and gesture helpers that drive the primary pointer.
#include "backends/headless/HeadlessBackend.hpp"
#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Runtime.hpp"

#include <cstdlib>
#include "engine/Ui.hpp"
#include "game/Statics.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class GameHarness {
public:
    // `contentDir` empty: the source tree's content.
    explicit GameHarness(const std::filesystem::path& settingsFile = {}, const std::filesystem::path& contentDir = {})
        : rt_(makeConfig(settingsFile, contentDir)) {
        game::resetStatics();
        auto app = std::make_unique<eng::RecordingAppServices>();
        app_ = app.get();
        rt_.setApp(std::move(app));
        auto ads = std::make_unique<eng::RecordingAdService>();
        ads_ = ads.get();
        rt_.setAds(std::move(ads));
        auto audio = std::make_unique<eng::AudioRecorder>(&frameCounter_);
        audio_ = audio.get();
        rt_.setAudio(std::move(audio));
        // Repeatable, as headless runs are; RW_TEST_SEED=N tries other draws.
        const char* seed = std::getenv("RW_TEST_SEED");
        rt_.random().seed(seed ? std::strtoull(seed, nullptr, 10) : 1);
    }
    ~GameHarness() { game::resetStatics(); }

    eng::Runtime& rt() { return rt_; }
    eng::RecordingAppServices& app() { return *app_; }
    eng::RecordingAdService& ads() { return *ads_; } // the recorder, unless useAds() replaced it
    // Puts another ad service in place of the recorder.
    template <class T> T& useAds(std::unique_ptr<T> service) {
        T& s = *service;
        ads_ = dynamic_cast<eng::RecordingAdService*>(&s);
        rt_.setAds(std::move(service));
        return s;
    }
    eng::AudioRecorder& audio() { return *audio_; }
    void setOnline(bool online) {
        app_->network = online ? eng::Reachability::ViaLocalAreaNetwork : eng::Reachability::NotReachable;
    }

    // Loads build index `index` directly (no loading screen); fails the test on error.
    void startAt(int index) {
        if (rt_.scenes().buildList().empty()) {
            ASSERT_EQ(rt_.scenes().loadBuildList(), "");
        }
        ASSERT_EQ(rt_.scenes().loadNow(index), "");
    }
    void launch() {
        startSettings_ = rt_.settings().values();
        ASSERT_EQ(rt_.start(), "");
    }

    void frame() {
        ++frameCounter_;
        rt_.step(headless::kFrameTime);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames until the active scene is `index` (at most `limit` frames).
    bool runUntilScene(int index, int limit = 2000) {
        for (int i = 0; i < limit && rt_.scenes().activeBuildIndex() != index; ++i) frame();
        return rt_.scenes().activeBuildIndex() == index;
    }

    // A bare object among the active scene's roots.
    eng::GameObject* spawn(const std::string& name) {
        return rt_.scenes().activeScene()->adoptRoot(std::make_unique<eng::GameObject>(rt_, name));
    }

    // Objects by path in the active scene, then among the keep-alive objects.
    eng::GameObject* find(const std::string& path) {
        eng::GameObject* o = rt_.scenes().activeScene() ? rt_.scenes().activeScene()->findPath(path) : nullptr;
        return o ? o : rt_.scenes().keepAlive().findPath(path);
    }
    template <class T> T* component(const std::string& path) {
        eng::GameObject* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }

    eng::Vec2 screenOf(eng::Vec3 world) { return rt_.mainCamera()->worldToScreen(world); }
    // Keeps screenOf({x, y, z}) a world point rather than a string of chars.
    eng::Vec2 screenOf(std::initializer_list<float> world) {
        auto v = world.begin();
        eng::Vec3 p{world.size() > 0 ? v[0] : 0, world.size() > 1 ? v[1] : 0, world.size() > 2 ? v[2] : 0};
        return screenOf(p);
    }
    eng::Vec2 screenOf(const std::string& path) {
        eng::Vec2 p;
        headless::ScriptTarget t{headless::ScriptTarget::Object, {}, path};
        EXPECT_TRUE(headless::resolveTarget(rt_, t, p)) << "no object " << path;
        return p;
    }

    // Gestures with the mouse as the primary pointer; each call runs one frame.
    void pressAt(eng::Vec3 world) { mouse(Gesture::Press, screenOf(world)), frame(); }
    void moveTo(eng::Vec3 world) { mouse(Gesture::Move, screenOf(world)), frame(); }
    void releaseAt(eng::Vec3 world) { mouse(Gesture::Release, screenOf(world)), frame(); }
    // Press, then move in `steps` frames to `to`, then release there.
    void drag(eng::Vec3 from, eng::Vec3 to, int steps = 10, bool release = true) {
        pressAt(from);
        for (int i = 1; i <= steps; ++i) moveTo(eng::lerp(from, to, static_cast<float>(i) / steps));
        if (release) releaseAt(to);
    }
    // Press and release on an object (a button or a collider), one frame each.
    void click(const std::string& path) {
        eng::Vec2 p = screenOf(path);
        mouse(Gesture::Press, p);
        frame();
        mouse(Gesture::Release, p);
        frame();
    }
    void back() { rt_.input().backKey(), frame(); }
    // Runs frames until no voice speaks or waits (at most `limit` frames).
    void untilQuiet(int limit = 600) {
        for (int i = 0; i < limit && !rt_.voices().quiet(rt_.time().unscaledTime()); ++i) frame();
    }

    bool logged(const std::string& text) { return rt_.log().contains(text); }
    // Keeps frames numbered for the audio recorder.
    long frameNumber() const { return frameCounter_; }

    // The gestures made so far as a headless input script (docs/headless.md),
    // with the scenes entered and the network state, so the same road can be
    // replayed on the real program, with the stored settings it started from;
    // false when the file cannot be written.
    bool writeInputScript(const std::filesystem::path& file);

private:
    std::map<std::string, int> startSettings_;
    struct Gesture {
        enum Kind { Press, Move, Release } kind;
        long frame; // the headless frame (from 1) it comes before
        eng::Vec2 screen;
    };
    void mouse(Gesture::Kind kind, eng::Vec2 p) {
        gestures_.push_back({kind, frameCounter_ + 1, p});
        if (kind == Gesture::Press) rt_.input().mouseDown(p);
        else if (kind == Gesture::Move) rt_.input().mouseMove(p);
        else rt_.input().mouseUp(p);
    }
    std::vector<Gesture> gestures_;
    static eng::RuntimeConfig makeConfig(const std::filesystem::path& settingsFile,
                                         const std::filesystem::path& contentDir) {
        eng::RuntimeConfig c;
        c.contentDir = contentDir.empty() ? std::filesystem::path(RW_CONTENT_DIR) : contentDir;
        c.settingsFile = settingsFile;
        return c;
    }
    long frameCounter_ = 0;
    eng::Runtime rt_;
    eng::RecordingAppServices* app_ = nullptr;
    eng::RecordingAdService* ads_ = nullptr;
    eng::AudioRecorder* audio_ = nullptr;
};

// A temporary folder removed with the object.
struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
    std::filesystem::path file(const std::string& name) const { return path / name; }
};

} // namespace testing_support
