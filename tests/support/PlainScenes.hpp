#pragma once
// Stand-ins for the scenes behind build indices 2 to 9: a camera, an
// AdsScript and a sprite to tween. Scenes 0 and 1 stay the real ones.
#include "support/GameHarness.hpp"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct PlainScene {
    bool is_Banner = false;
    int ads_ID = -1;
};

inline void usePlainScenes(GameHarness& g, const TempDir& dir, const std::map<int, PlainScene>& fields = {}) {
    std::vector<std::string> names{"loading", "menu"};
    for (int i = 2; i < 10; ++i) {
        PlainScene f = fields.count(i) ? fields.at(i) : PlainScene{};
        std::filesystem::path file = dir.file("plain" + std::to_string(i));
        std::ofstream(file.string() + ".json")
            << R"({"format": 1, "objects": [
                 {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
                 {"name": "Controller", "components": [{"type": "AdsScript", "is_Banner": )"
            << (f.is_Banner ? "true" : "false") << R"(, "ads_ID": )" << f.ads_ID << R"(}]},
                 {"name": "Mover", "components": [{"type": "SpriteRenderer"}]}]})";
        // An absolute name replaces the content folder when the scene's path is joined.
        names.push_back(file.string());
    }
    g.rt().scenes().setBuildList(names);
}

} // namespace testing_support
