/*
 * Picks the scene that follows a placeholder level, stores it for the loading screen and then
 * loads scene 0.
 */
#include "levels/ComingSoon.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/SelectionScript.hpp"

namespace {
constexpr int kSelection = 2;
constexpr int kGrinder = 3;
} // namespace

void ComingSoon::Continue() {
    eng::Runtime& rt = runtime();
    int here = rt.scenes().activeBuildIndex();
    int next = here == kGrinder ? SelectionScript::scene_Id : kSelection;
    int count = static_cast<int>(rt.scenes().buildList().size());
    // Anything unusable falls back to the selection: with scene_Id still 0 at the grinder, next
    // becomes 2. The checks also stop the scene from leading to itself.
    if (next == here || next <= 0 || next >= count) next = kSelection;
    LoadingScene::sceneIndex = next;
    rt.scenes().loadScene(0);
    if (GameManager* gm = GameManager::Instance(rt)) {
        eng::GameObject* pressed = rt.ui().selectedObject();
        gm->ButtonSound(1, 0, pressed ? eng::worldPositionOf(*pressed) : gameObject()->position());
    }
}

RW_COMPONENT(ComingSoon) { t.method("Continue", &ComingSoon::Continue); }
