#include "shell/LoadingScene.hpp"
#include "shell/SelectionScript.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

// Levels still to be built pass the child along instead of ending the road.
TEST(ComingSoon, PassesTheChildAlong) {
    struct Case {
        int scene, chosen, next;
    } cases[] = {{3, 5, 5}, {3, 3, 2}, {3, 0, 2}, {3, 99, 2}, {4, 5, 2}};
    for (const Case& c : cases) {
        GameHarness g;
        SelectionScript::scene_Id = c.chosen;
        g.startAt(c.scene);
        g.frame();
        g.click("Canvas/Next");
        EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0) << c.scene << " " << c.chosen;
        EXPECT_EQ(LoadingScene::sceneIndex, c.next) << c.scene << " " << c.chosen;
    }
}
