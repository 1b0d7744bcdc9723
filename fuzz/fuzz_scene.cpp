// Fuzz target: a scene file read by the loader and, when it loads, eleven
// frames of it with a finger moving, as the game would run it, three of them
// drawn on the software renderer. Every failure of reading must be a
// ContentError; anything else (a crash, a sanitizer report, another
// exception) is a finding.
#include "backends/render/ArtRaster.hpp"
#include "backends/render/Offscreen.hpp"
#include "engine/ArtImages.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "game/Statics.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One renderer for every input: its pictures of the art are made once.
    static const auto offscreen = std::make_shared<render::OffscreenRenderer>(RW_CONTENT_DIR);
    static const auto art = std::make_shared<eng::ArtImages>(render::svgToBytes());
    game::resetStatics();
    eng::RuntimeConfig config;
    config.contentDir = RW_CONTENT_DIR; // the scenes' templates and art
    eng::Runtime rt(config);
    rt.random().seed(1);
    rt.setService(art);
    rt.setService<eng::FrameCapture>(offscreen);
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
        if (i % 5 == 0) offscreen->renderNow(rt);
    }
    rt.input().touchUp(0, {700, 300});
    rt.step(1.0f / 60);
    offscreen->renderNow(rt);
    game::resetStatics();
    return 0;
}
