#include "shell/GameManager.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

GameManager* GameManager::Instance(eng::Runtime& rt) {
    // The cache is only trusted while its object is alive in this runtime.
    if (_instance && rt.findObject(_instanceObject) == nullptr) _instance = nullptr;
    if (!_instance) {
        _instance = rt.scenes().findObjectOfType<GameManager>();
        _instanceObject = _instance ? _instance->gameObject()->id() : 0;
    }
    return _instance;
}

void GameManager::resetInstance() {
    _instance = nullptr;
    _instanceObject = 0;
}

// Placeholders until the sound and popup halves are written.
void GameManager::ButtonclickSound(int) {}
void GameManager::ButtonSound(int, int, eng::Vec3) {}
void GameManager::OtherSound(int) {}
void GameManager::TaskSound(int, int, eng::Vec3) {}
void GameManager::GoodJobSound(int) {}
void GameManager::SoundPartilce(bool, eng::Vec3) {}
void GameManager::AudioSourceLoop(int, bool) {}
void GameManager::AudioFireLoop(int, bool) {}
void GameManager::AudioWaterLoop(int, bool) {}
void GameManager::SounOnOff(bool) {}
void GameManager::Music() {}
void GameManager::Sound() {}
void GameManager::SettingButton(bool, eng::Vec2) {}
void GameManager::HomeAndReplyButton(bool, eng::Vec2) {}
void GameManager::Setting(bool) {}
void GameManager::Cross() {}
void GameManager::SceneLoad(bool) {}
void GameManager::IndicatorMove(eng::Vec3, eng::Vec3, bool) {}
void GameManager::ArrowIndecator(eng::Vec3, eng::Vec3, bool) {}
void GameManager::JaliIndecator(eng::Vec3, eng::Vec3, bool) {}

RW_COMPONENT(GameManager) {}
