#include "shell/LoadingScene.hpp"

#include "core/AdsPlacement.hpp"
#include "engine/Camera.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "shell/GameManager.hpp"
#include "shell/ParentSettings.hpp"

static void setVisible(eng::GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

void LoadingScene::start() {
    eng::Runtime& rt = runtime();
    if (eng::Camera* cam = rt.mainCamera()) cam->aspect = 1.7708334f;

    if (!is_Create && game_Manager) {
        eng::GameObject* manager = rt.scenes().instantiate(*game_Manager);
        rt.scenes().keepAcrossScenes(manager);
        is_Create = true;
    }

    if (GameManager::showAds && eng::hasNetwork(rt.app()) && parents::advertsOn(rt)) {
        setVisible(numText, false);
        setVisible(adsText, true);
        GameManager::showAds = false;
    } else {
        setVisible(numText, true);
        setVisible(adsText, false);
    }

    isOk = true;

    if (rt.settings().getInt("PRIVACY") == 1) {
        if (parents::advertsOn(rt)) rt.ads().loadBanner();
        rt.settings().setInt("PRIVACY", 2);
        rt.log().info("Load");
    }
}

void LoadingScene::update() {
    if (!isOk) return;
    // What comes after the bar, so its pictures are made while it fills.
    runtime().scenes().expectNext(sceneIndex == 0 ? 1 : sceneIndex);
    setVisible(LoadingBg, true);
    auto* bar = FillingBar ? FillingBar->getComponent<eng::SpriteRenderer>() : nullptr;
    // A bar without a sprite counts as full, so the game never hangs here.
    if (bar && bar->size.x < kFullWidth) {
        bar->size = {bar->size.x + runtime().time().deltaTime() * kFillRate, kHeight};
        return;
    }
    if (ads_Script && ads_Script->banner) {
        ads_Script->banner = false;
        runtime().ads().hideBanner();
    }
    isOk = false;
    if (bar) bar->size = {kFullWidth, kHeight};
    // Loading the loading screen again would fill this bar for ever (replay
    // pressed here, or no level chosen yet): the menu is where a child can go on.
    if (sceneIndex == 0) sceneIndex = 1;
    runtime().scenes().loadScene(sceneIndex);
}

RW_COMPONENT(LoadingScene) {
    t.field("ads_Script", &LoadingScene::ads_Script)
        .field("game_Manager", &LoadingScene::game_Manager)
        .field("FillingBar", &LoadingScene::FillingBar)
        .field("LoadingBg", &LoadingScene::LoadingBg)
        .field("numText", &LoadingScene::numText)
        .field("adsText", &LoadingScene::adsText);
}
