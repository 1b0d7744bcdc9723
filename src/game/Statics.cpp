/*
 * Assigns starting values to static state that outlives a scene change, so that a new run within
 * the same process does not inherit the previous run's counters, flags or chosen scene.
 */
#include "game/Statics.hpp"

#include "ads/AdsScript.hpp"
#include "ads/RateUsScript.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/SelectionScript.hpp"

namespace game {

void resetStatics() {
    GameController::Counter = 0;
    GameController::stop = false;
    GameController::isRate_US = false;
    GameManager::showAds = false;
    // Unlike the other flags here, this one starts out true.
    GameManager::Ads_Intialize = true;
    GameManager::is_Setting = false;
    GameManager::resetInstance();
    AdsScript::is_Active = false;
    AdsScript::is_Ads = false;
    LoadingScene::sceneIndex = 1;
    LoadingScene::is_Create = false;
    SelectionScript::scene_Id = 0;
    RateUsScript::resetSchedule();
}

} // namespace game
