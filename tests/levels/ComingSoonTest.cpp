#include "shell/LoadingScene.hpp"
#include "shell/SelectionScript.hpp"
#include "support/GameHarness.hpp"

#include <fstream>

using testing_support::GameHarness;
using testing_support::TempDir;

// Every level of the game is built now; the stand-in is kept for the next one.
// It plays here in the grinder's place and in another level's.
TEST(ComingSoon, PassesTheChildAlong) {
    struct Case {
        int scene, chosen, next;
    } cases[] = {{3, 5, 5}, {3, 3, 2}, {3, 0, 2}, {3, 99, 2}, {4, 5, 2}};
    for (const Case& c : cases) {
        TempDir dir;
        GameHarness g;
        std::filesystem::path file = dir.file("soon");
        std::ofstream(file.string() + ".json") << R"({"format": 1, "objects": [
            {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
            {"name": "Controller", "components": [{"type": "AdsScript"}, {"type": "ComingSoon"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Next", "components": [{"type": "RectTransform", "sizeDelta": [150, 150]}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": {"ref": "Controller"}, "component": "ComingSoon",
                                                "method": "Continue"}]}]}]}]})";
        std::vector<std::string> names{"loading", "menu", "selection", "grinder", "tooldrag",
                                       "gun1",    "gun2", "horsehouse", "plastic", "scrub"};
        names[static_cast<std::size_t>(c.scene)] = file.string();
        g.rt().scenes().setBuildList(names);
        SelectionScript::scene_Id = c.chosen;
        g.startAt(c.scene);
        g.frame();
        g.click("Canvas/Next");
        EXPECT_EQ(g.rt().scenes().activeBuildIndex(), 0) << c.scene << " " << c.chosen;
        EXPECT_EQ(LoadingScene::sceneIndex, c.next) << c.scene << " " << c.chosen;
    }
}
