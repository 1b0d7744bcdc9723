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

RW_COMPONENT(GameManager) {}
