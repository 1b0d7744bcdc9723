// Pictures of what a child and a parent see around the levels: the menu, the
// grown-ups' gate over each way out, and every scene as it opens. Written to
// the folder named by RW_SHOT_DIR when it is set, for a person to look at.
#include "backends/render/ArtRaster.hpp"
#include "backends/render/Offscreen.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <cstdlib>

using testing_support::GameHarness;

namespace {

struct Camera {
    GameHarness& g;
    const char* dir = std::getenv("RW_SHOT_DIR");
    render::OffscreenRenderer drawer{RW_CONTENT_DIR};
    int n = 0;
    void shot(const std::string& stage) {
        std::string error;
        if (dir) {
            std::string file =
                std::string(dir) + "/child-" + (n < 10 ? "0" : "") + std::to_string(n) + "-" + stage + ".png";
            EXPECT_TRUE(drawer.screenshot(g.rt(), file, error)) << error;
        } else {
            drawer.renderNow(g.rt());
        }
        ++n;
    }
};

} // namespace

TEST(ChildScreens, TheMenuAndTheGrownUpsGate) {
    GameHarness g;
    g.rt().settings().setInt("PRIVACY", 2);
    Camera cam{g};
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(6 * 36 + 10);
    cam.shot("menu");
    g.click("MenuCanvas/RateUs");
    cam.shot("gate-rate");
    g.click(testing_support::kGatePath + "/Card/Close");
    g.click("MenuCanvas/Exit");
    cam.shot("exit-prompt");
    g.click("ExitCanvas/ExitPanel/Card/Yes");
    cam.shot("gate-exit");
}

TEST(ChildScreens, EveryLevelAsItOpens) {
    GameHarness g;
    Camera cam{g};
    g.rt().setService(std::make_shared<eng::ArtImages>(render::svgToBytes())); // the scrub canvas's dirt
    eng::GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gm);
    LoadingScene::is_Create = true;
    for (int scene = 3; scene <= 9; ++scene) {
        g.startAt(scene);
        g.frames(40);
        cam.shot("scene" + std::to_string(scene));
    }
}

TEST(ChildScreens, TheLevelSelection) {
    GameHarness g;
    Camera cam{g};
    g.rt().setScreenSize({1280, 720});
    eng::GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gm);
    LoadingScene::is_Create = true;
    g.startAt(2);
    g.frames(120);
    cam.shot("selection");
}
