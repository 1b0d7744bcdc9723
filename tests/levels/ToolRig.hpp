#pragma once
// What the grinder and tool-drag tests share: the game manager in place as the
// loading screen leaves it, and readings of the hint hand, the colliders and
// the sounds.
#include "engine/Audio.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Sprite.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <cmath>
#include <string>

namespace tool_rig {

using eng::GameObject;
using eng::Vec3;

// The manager the loading screen would have made on the way in.
inline void addManager(testing_support::GameHarness& g) {
    GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
    g.rt().scenes().keepAcrossScenes(gm);
    LoadingScene::is_Create = true;
}

inline GameManager& manager(testing_support::GameHarness& g) { return *GameManager::Instance(g.rt()); }

inline bool colliderOn(const GameObject* o) {
    auto* c = o ? o->getComponent<eng::BoxCollider2D>() : nullptr;
    return c && c->enabled();
}

inline float normalised(float deg) {
    float d = std::fmod(deg, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

inline bool near(Vec3 a, Vec3 b, float eps = 1e-4f) { return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps; }

// The hint hand is shown at p turned rotZ.
inline bool handAt(testing_support::GameHarness& g, Vec3 p, float rotZ) {
    GameObject* h = manager(g).indicator;
    return h && h->activeSelf() && near(h->position(), p, 1e-3f) &&
           std::abs(normalised(h->eulerAngles().z) - normalised(rotZ)) < 1e-2f;
}
inline bool handShown(testing_support::GameHarness& g) { return manager(g).indicator->activeSelf(); }

inline int count(testing_support::GameHarness& g, const std::string& action, const std::string& clip) {
    int n = 0;
    for (auto& e : g.audio().events) n += e.action == action && e.clip == clip;
    return n;
}
inline int oneShots(testing_support::GameHarness& g, const std::string& clip) { return count(g, "oneShot", clip); }

// The clip a loop channel is playing, empty when it is idle.
inline std::string looping(eng::AudioSource* channel) {
    return channel && channel->isPlaying() && channel->loop ? channel->clip.name : "";
}
inline std::string generalLoop(testing_support::GameHarness& g) { return looping(manager(g).loop_Audio); }
inline std::string fireLoop(testing_support::GameHarness& g) { return looping(manager(g).fireLoop_Audio); }
inline std::string waterLoop(testing_support::GameHarness& g) { return looping(manager(g).waterLoop_Audio); }

inline eng::SpriteRenderer* sprite(const GameObject* o) { return o ? o->getComponent<eng::SpriteRenderer>() : nullptr; }

} // namespace tool_rig
