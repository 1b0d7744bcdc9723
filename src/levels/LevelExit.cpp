/*
 * Leaves a level by storing the target scene and the advert flag in static fields, then loading
 * scene 0, the loading screen; a load check keeps the target within the build list.
 */
#include "levels/LevelExit.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"

void LevelExit::Leave() {
    eng::Runtime& rt = runtime();
    GameController::stop = false;
    GameManager::showAds = showAds;
    LoadingScene::sceneIndex = scene;
    rt.scenes().loadScene(0);
    if (GameManager* gm = GameManager::Instance(rt)) {
        // With no control selected, the click sounds from this object's own position.
        eng::GameObject* pressed = rt.ui().selectedObject();
        gm->ButtonSound(1, 0, pressed ? eng::worldPositionOf(*pressed) : gameObject()->position());
    }
}

namespace {

void checkExit(const LevelExit& e, eng::LoadContext& ctx, const std::string& path) {
    int count = static_cast<int>(ctx.runtime().scenes().buildList().size());
    // With five scenes in the build list, 1 to 4 pass; an empty list leaves the upper bound
    // untested.
    if (e.scene <= 0 || (count > 0 && e.scene >= count))
        ctx.fail(path + "/scene", "scene must be the build index of a scene other than the loading screen");
}

} // namespace

RW_COMPONENT(LevelExit) {
    t.field("scene", &LevelExit::scene)
        .field("showAds", &LevelExit::showAds)
        .method("Leave", &LevelExit::Leave)
        .check(checkExit);
}
