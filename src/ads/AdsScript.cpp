/*
 * Sets up each scene it is placed in for adverts and for the shared settings button and popup.
 * Waking fixes the camera's aspect and turns multi-touch off; starting clears shared game flags,
 * lays out the settings controls for the scene's build index, then initialises adverts if that is
 * pending and shows them. Destruction undoes the one link that layout makes from the settings
 * canvas to this scene's camera.
 */
#include "ads/AdsScript.hpp"

#include "engine/Camera.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/ParentSettings.hpp"

namespace {

eng::Canvas* settingsCanvas(GameManager& gm) {
    if (!gm.setting_Btn || !gm.setting_Btn->parent()) return nullptr;
    return gm.setting_Btn->parent()->getComponent<eng::Canvas>();
}

// Moves only x and y, so the child keeps its depth. A null panel or a missing child is skipped,
// which lets layOut pass its panel unchecked.
void placeChild(eng::GameObject* panel, std::size_t index, eng::Vec2 pos) {
    if (eng::GameObject* c = panel ? panel->child(index) : nullptr) {
        c->localPosition.x = pos.x;
        c->localPosition.y = pos.y;
    }
}

} // namespace

void AdsScript::awake() {
    eng::Runtime& rt = runtime();
    if (eng::Camera* cam = rt.mainCamera()) cam->aspect = 1.7708334f;
    rt.input().multiTouchEnabled = false;
}

void AdsScript::start() {
    eng::Runtime& rt = runtime();
    const int scene = rt.scenes().activeBuildIndex();

    // These are static, so values from the previous scene would carry over without this reset.
    GameController::Counter = 0;
    GameController::stop = false;
    GameManager::is_Setting = false;

    if (scene == 1) is_Active = true;

    if (is_Active) layOut(scene);

    if (scene == 1 && eng::hasNetwork(rt.app())) {
        // Without a stored PRIVACY key nothing is initialised and the flag stays set, which also
        // holds back the adverts below.
        if (!rt.settings().hasKey("PRIVACY")) {
            rt.log().info("Not initialize");
        } else if (GameManager::Ads_Intialize) {
            rt.ads().initialize(rt.settings().getInt("ConsentSet") == 1);
            // True means initialisation is still pending. Clearing it here lets the block below
            // show adverts in this same call.
            GameManager::Ads_Intialize = false;
            rt.settings().setInt("PRIVACY", 1);
            rt.log().info("initialize");
        }
    }

    if (is_Active && eng::hasNetwork(rt.app()) && !GameManager::Ads_Intialize && parents::advertsOn(rt)) {
        if (is_Banner) {
            banner = true;
            rt.ads().showBanner();
            rt.log().info("banner");
        }
        if (scene == ads_ID && !is_Ads) {
            rt.ads().showInterstitial();
            rt.log().info("Ads");
        }
    }
}

void AdsScript::layOut(int scene) {
    GameManager* gm = GameManager::Instance(runtime());
    if (!gm) return;
    if (eng::Canvas* canvas = settingsCanvas(*gm)) {
        canvas->renderMode = eng::Canvas::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = runtime().mainCamera();
    }
    if (scene == 0) {
        gm->SettingButton(false, {0, 0});
        return;
    }
    gm->SettingButton(true, {60, -60});
    eng::GameObject* panel = gm->setting_Popup ? gm->setting_Popup->child(0) : nullptr;
    const bool menuLike = scene == 1 || scene == 7;
    const eng::Vec2 music = menuLike ? eng::Vec2{60, -130} : eng::Vec2{10, 17};
    const eng::Vec2 sound = menuLike ? eng::Vec2{60, 18} : eng::Vec2{10, -130};
    placeChild(panel, 0, music);
    placeChild(panel, 1, music);
    placeChild(panel, 2, sound);
    placeChild(panel, 3, sound);
    if (panel) {
        // With eight children, scene 1 hides 4 and 5 and leaves 6 and 7 alone, while scene 3 shows
        // 4 to 7.
        const std::size_t last = menuLike ? std::min<std::size_t>(6, panel->childCount()) : panel->childCount();
        for (std::size_t i = 4; i < last; ++i) panel->child(i)->setActive(!menuLike);
    }
    if (scene == 2) gm->HomeAndReplyButton(true, {190, -50});
    else if (!menuLike) gm->HomeAndReplyButton(false, {155, 17});
}

void AdsScript::onDestroy() {
    // The settings canvas outlives this scene: it must not keep pointing at the
    // scene's camera, or the first frame of the next scene reads a freed camera.
    GameManager* gm = GameManager::Instance(runtime());
    eng::Canvas* canvas = gm ? settingsCanvas(*gm) : nullptr;
    // A camera of another scene is kept, as the canvas may already have been handed on.
    if (canvas && canvas->worldCamera && canvas->worldCamera->gameObject()->scene() == gameObject()->scene())
        canvas->worldCamera = nullptr;
}

RW_COMPONENT(AdsScript) { t.field("is_Banner", &AdsScript::is_Banner).field("ads_ID", &AdsScript::ads_ID); }
