// Fuzz target: a scene file read by the loader and, when it loads, ten frames
// of it with a finger down, as the game would run it. Every failure of reading
// must be a ContentError; anything else (a crash, a sanitizer report, another
// exception) is a finding.
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "game/Statics.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::resetStatics();
    eng::RuntimeConfig config;
    config.contentDir = RW_CONTENT_DIR; // the scenes' templates and art
    eng::Runtime rt(config);
    std::unique_ptr<eng::Scene> scene;
    try {
        scene = eng::SceneLoader::parseScene(rt, std::string(reinterpret_cast<const char*>(data), size),
                                             "scenes/fuzz.json", "fuzz", 5);
    } catch (const eng::ContentError&) {
        return 0;
    }
    rt.scenes().loadBuildList(); // the scene may send the game on
    rt.scenes().enter(std::move(scene));
    rt.input().touchDown(0, {640, 360});
    for (int i = 0; i < 10; ++i) {
        rt.input().touchMove(0, {640.0f + 20 * i, 360.0f - 10 * i});
        rt.step(1.0f / 60);
    }
    rt.input().touchUp(0, {700, 300});
    rt.step(1.0f / 60);
    game::resetStatics();
    return 0;
}
