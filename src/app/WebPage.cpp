#include "app/WebPage.hpp"

#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"

#include <emscripten.h>

#include <memory>
#include <string>

namespace web {

namespace {

std::unique_ptr<sdl::WindowGame> game;
bool firstFrame = true;
bool quitByPlayer = false; // Exit, not the end of a scripted run

void frame(void*) {
    const double begin = emscripten_get_now();
    const bool more = game->frame();
    const double cost = emscripten_get_now() - begin;
    if (firstFrame) {
        firstFrame = false;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    EM_ASM(
        {
            if (Module.onFrameCost) Module.onFrameCost($0);
        },
        cost);
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = game->finish();
    // A scripted run that ran its frames keeps its last picture on the page.
    if (quitByPlayer || code != 0) game.reset();
    EM_ASM(
        {
            if (Module.onGameOver) Module.onGameOver($0, !!$1);
        },
        code, quitByPlayer);
}

} // namespace

int start(sdl::Options o) {
    // The stored settings live in the browser's storage, mounted over the
    // settings folder by the page: every change is handed back to it to keep.
    auto kept = std::make_shared<long>(0);
    auto userAfterFrame = o.afterFrame;
    o.afterFrame = [kept, userAfterFrame](eng::Runtime& rt) {
        if (userAfterFrame) userAfterFrame(rt);
        if (rt.settings().writes() == *kept) return;
        *kept = rt.settings().writes();
        EM_ASM({
            if (Module.onSettingsSaved) Module.onSettingsSaved();
        });
    };
    auto userOnEnd = o.onEnd;
    o.onEnd = [userOnEnd](eng::Runtime& rt, long steps, bool quit) {
        quitByPlayer = quit;
        if (userOnEnd) userOnEnd(rt, steps, quit);
    };
    int code = -1;
    game = sdl::WindowGame::open(o, code);
    if (!game) {
        EM_ASM(
            {
                if (Module.onGameOver) Module.onGameOver($0, false);
            },
            code < 0 ? 1 : code);
        return code < 0 ? 1 : code;
    }
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}

} // namespace web
