#include "shell/SelectionScript.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"

void SelectionScript::SceneLoad(int scene) {
    eng::Runtime& rt = runtime();
    scene_Id = scene;
    GameManager::showAds = false;
    LoadingScene::sceneIndex = kFirstLevel;
    select = rt.ui().selectedObject();
    selectId_ = select ? select->id() : 0;
    if (select) {
        eng::ObjectId self = gameObject()->id();
        rt.tweens()
            .scale(select, {1.05f, 1.05f, 0}, kPressTime)
            .setEase(eng::Ease::Linear)
            .onComplete([this, &rt, self] {
                if (!rt.findObject(self)) return;
                // The newest press is reset, whichever tween ends first; by id, as
                // that button may have gone since.
                if (eng::GameObject* last = rt.findObject(selectId_)) last->localScale = {1, 1, 0};
                rt.scenes().loadScene(0);
            });
    } else {
        // Called without a pressed button (from content or code): nothing to animate, go at once.
        rt.scenes().loadScene(0);
    }
    if (GameManager* gm = GameManager::Instance(rt))
        gm->ButtonSound(1, 0, eng::worldPositionOf(select ? *select : *gameObject()));
}

RW_COMPONENT(SelectionScript) { t.method("SceneLoad", &SelectionScript::SceneLoad); }
