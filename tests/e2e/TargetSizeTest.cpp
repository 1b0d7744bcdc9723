// Everything a small finger has to hit is at least 64 pixels across and high
// at a 1280x720 window: every button of every scene and of the game manager
// (shown or not yet), and every collider a child touches or drags. The few
// that may be smaller are listed below with the reason.
#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Ui.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"
#include "support/ScreenBoxes.hpp"

#include <set>

using testing_support::GameHarness;

namespace {

constexpr float kMinPixels = 64;

struct Smaller {
    const char* scene; // a scene file's name, or "*" for every scene
    const char* path;  // an object's path; a trailing '/' covers everything below it
    const char* reason;
};

// Colliders nobody touches: targets that only the carried item's box meets,
// and boxes that exist for a test that never runs on them.
const Smaller kSmaller[] = {
    {"gun1", "GunMaking", "the level's own box, off for good: only a robot's copy of the component taps it"},
    {"gun2", "GunMaking", "the level's own box, off for good: only a robot's copy of the component taps it"},
    {"gun1", "Building/Slots/", "drop targets: the carried part's box meets them"},
    {"gun2", "Building/Slots/", "drop targets: the carried part's box meets them"},
    {"gun1", "Building/Colours/", "spray targets: the nozzle's box meets them"},
    {"gun2", "Building/Colours/", "spray targets: the nozzle's box meets them"},
    {"tooldrag", "Belt", "drop target: the carried box's box meets it"},
};

bool listed(const std::string& scene, const std::string& path) {
    for (const Smaller& s : kSmaller) {
        if (std::string(s.scene) != "*" && s.scene != scene) continue;
        std::string p = s.path;
        if (p == path || (p.back() == '/' && path.rfind(p, 0) == 0)) return true;
    }
    return false;
}

// The object's path, with the scene's name or "GameManager" in front for the messages.
std::string where(const std::string& scene, eng::GameObject& o) { return scene + ": " + o.path(); }

} // namespace

TEST(TargetSize, EveryControlAndEveryTouchedColliderIsBigEnoughInEveryScene) {
    GameHarness g;
    g.rt().setScreenSize({1280, 720});
    eng::GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gm);
    LoadingScene::is_Create = true;
    ASSERT_EQ(g.rt().scenes().loadBuildList(), "");
    const std::vector<std::string> scenes = g.rt().scenes().buildList();
    std::set<std::string> seenKeepAlive;
    std::set<std::string> usedExceptions;
    int buttons = 0, colliders = 0;
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        const std::string& scene = scenes[index];
        g.startAt(static_cast<int>(index));
        g.frames(2); // the scene's start lays out the shared buttons
        eng::Camera* cam = g.rt().mainCamera();
        ASSERT_NE(cam, nullptr) << scene;
        g.rt().forEachObject([&](eng::GameObject& o) {
            const bool shared = o.scene() != g.rt().scenes().activeScene();
            const std::string name = where(shared ? "GameManager" : scene, o);
            if (shared && !seenKeepAlive.insert(o.path()).second && !o.getComponent<eng::Button>()) return;
            if (o.getComponent<eng::Button>()) {
                ++buttons;
                auto* rt = o.getComponent<eng::RectTransform>();
                ASSERT_NE(rt, nullptr) << name;
                eng::ScreenRect r = rt->screenRect();
                EXPECT_GE(r.w, kMinPixels) << name << " is " << r.w << " px wide";
                EXPECT_GE(r.h, kMinPixels) << name << " is " << r.h << " px high";
            }
            if (auto* c = o.getComponent<eng::BoxCollider2D>()) {
                if (listed(scene, o.path())) {
                    usedExceptions.insert(scene + " " + o.path());
                    return;
                }
                ++colliders;
                eng::ScreenRect r = testing_support::colliderOnScreen(*c, *cam);
                EXPECT_GE(r.w, kMinPixels) << name << " collider is " << r.w << " px wide";
                EXPECT_GE(r.h, kMinPixels) << name << " collider is " << r.h << " px high";
            }
        });
    }
    // The walk did reach the scenes' contents (shown or not).
    EXPECT_GT(buttons, 100);
    EXPECT_GT(colliders, 100);
    // A listed object that no scene has any more is a stale line.
    for (const Smaller& s : kSmaller) {
        bool used = false;
        for (const std::string& u : usedExceptions) used = used || u.rfind(std::string(s.scene) + " " + s.path, 0) == 0;
        EXPECT_TRUE(used) << s.scene << " " << s.path << " is listed but not there";
    }
}

TEST(TargetSize, LevelCardNamesAreReadableAtAGlance) {
    GameHarness g;
    g.rt().setScreenSize({1280, 720});
    g.startAt(2);
    g.frame();
    int cards = 0;
    g.rt().forEachObject([&](eng::GameObject& o) {
        if (o.name.rfind("Level", 0) != 0 || !o.getComponent<eng::Button>()) return;
        ++cards;
        auto* label = o.findChild("Label") ? o.findChild("Label")->getComponent<eng::Text>() : nullptr;
        ASSERT_NE(label, nullptr) << o.path();
        const float pixels = label->fontSize * eng::canvasOf(o)->scaleFactor();
        EXPECT_GE(pixels, 24.0f) << o.path() << " names its level in " << pixels << " px letters";
    });
    EXPECT_EQ(cards, 7);
}
