#pragma once
// The plastic-material scene (build index 8) with the persistent game manager
// in place, and the moves a child makes in it.
#include "ads/AdsScript.hpp"
#include "engine/Animation.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Sprite.hpp"
#include "levels/PlasticMaterial.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace plastic_rig {

using eng::GameObject;
using eng::Vec3;

struct PlasticMoves {
    testing_support::GameHarness& g;
    explicit PlasticMoves(testing_support::GameHarness& game) : g(game) {}

    PlasticMaterial& level() { return *g.component<PlasticMaterial>("PlasticMaterial"); }
    GameManager& gm() { return *GameManager::Instance(g.rt()); }
    GameObject* item(int i) { return level().dust_Equip.at(static_cast<std::size_t>(i)); }
    int items() { return static_cast<int>(level().dust_Equip.size()); }
    GameObject* bucket(int k) { return level().dust_Bucket.at(static_cast<std::size_t>(k)); }
    GameObject* bin() { return level().dustbin; }
    GameObject* place() { return level().dustpin_Pos; }
    GameObject* truck() { return level().motors_Car.at(4); }
    eng::Animator* truckAnimator() { return truck()->child(0)->getComponent<eng::Animator>(); }
    GameObject* view() { return level().bg; }

    static bool colliderOn(GameObject* o) { return o->getComponent<eng::BoxCollider2D>()->enabled(); }
    static eng::Bounds bounds(GameObject* o) { return o->getComponent<eng::BoxCollider2D>()->bounds(); }
    static bool allOn(GameObject* root, eng::SortingLayer layer) {
        auto sprites = root->getComponentsInChildren<eng::SpriteRenderer>(true);
        return std::all_of(sprites.begin(), sprites.end(), [&](auto* s) { return s->sortingLayer == layer; });
    }
    static bool near(Vec3 a, Vec3 b, float eps = 1e-4f) { return eng::distance(a, b) < eps; }

    GameObject* hand() { return gm().indicator; }
    bool handAt(Vec3 p, float rotZ) {
        GameObject* h = hand();
        float z = std::fmod(h->eulerAngles().z - rotZ + 720.0f, 360.0f);
        return h->activeSelf() && std::abs(h->position().x - p.x) < 1e-3f && std::abs(h->position().y - p.y) < 1e-3f &&
               (z < 1e-2f || z > 360 - 1e-2f);
    }

    int count(const std::string& action, const std::string& clip) {
        int n = 0;
        for (auto& e : g.audio().events) n += e.action == action && e.clip == clip;
        return n;
    }
    int oneShots(const std::string& clip) { return count("oneShot", clip); }
    bool engineRunning() {
        eng::AudioSource* loop = gm().loop_Audio;
        return loop && loop->isPlaying() && loop->clip.name == "other_3";
    }
    int logCount(const std::string& text) {
        int n = 0;
        for (auto& l : g.rt().log().lines()) n += l.text == text;
        return n;
    }

    // Drags item i until it is taken (or the path ends) and waits for it to settle.
    void sortItem(int i, Vec3 onBin) {
        g.drag(item(i)->position(), onBin, 10);
        g.frames(62);
    }
    void sortItem(int i) { sortItem(i, bin()->position()); }
    void sortAll() {
        for (int i = 0; i < items(); ++i) sortItem(i);
    }
    void clickNext() { g.click("Canvas/Next"); }
    // From the Next press on the sorting screen until the truck has stopped.
    void driveIn() {
        clickNext();
        g.frames(static_cast<int>(std::ceil(level().time.at(4) * 60)) + 2);
    }
    // Drags bucket k onto the loading place and waits until it is gone.
    void loadBucket(int k) {
        g.drag(bucket(k)->position(), place()->position(), 10);
        g.frames(62);
    }
    // Holds a scroll button for `frames` frames (after the press), then lets go.
    void holdScroll(GameObject* button, int frames) {
        g.pressAt(button->position());
        g.frames(frames);
        g.releaseAt(button->position());
    }
};

struct OwnedHarness {
    testing_support::GameHarness harness;
};

struct PlasticRig : OwnedHarness, PlasticMoves {
    // `menuSeen`: as after the main menu, so the scene lays out the settings button.
    explicit PlasticRig(bool menuSeen = false) : PlasticMoves(harness) {
        AdsScript::is_Active = menuSeen;
        // The manager the loading screen would have made on the way in.
        GameObject* manager = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
        g.rt().scenes().keepAcrossScenes(manager);
        LoadingScene::is_Create = true;
        g.startAt(8);
        g.frame();
    }
};

} // namespace plastic_rig
