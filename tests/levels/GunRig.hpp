#pragma once
// A gun workshop scene (build index 5 or 6) with the persistent game manager
// in place, and the moves a child makes in it.
#include "engine/Animation.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Sprite.hpp"
#include "levels/GunMaking.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace gun_rig {

using eng::GameObject;
using eng::Vec3;

// The moves, on any game that is in a gun workshop scene.
struct GunMoves {
    testing_support::GameHarness& g;
    explicit GunMoves(testing_support::GameHarness& game) : g(game) {}

    GunMaking& level() { return *g.component<GunMaking>("GunMaking"); }
    GameManager& gm() { return *GameManager::Instance(g.rt()); }
    GameObject* part(int i) { return level().gun_Equip.at(static_cast<std::size_t>(i)); }
    GameObject* slot(int i) { return level().gun_Col->child(static_cast<std::size_t>(i)); }
    GameObject* colouring(int i) { return level().coloring_Parts.at(static_cast<std::size_t>(i)); }
    GameObject* pipe() { return level().pipe; }
    int lastPart() { return level().counter; }

    static bool colliderOn(GameObject* o) { return o->getComponent<eng::BoxCollider2D>()->enabled(); }
    static eng::SpriteRenderer* sprite(GameObject* o) { return o->getComponent<eng::SpriteRenderer>(); }
    static bool allOn(GameObject* root, eng::SortingLayer layer) {
        auto sprites = root->getComponentsInChildren<eng::SpriteRenderer>(true);
        return std::all_of(sprites.begin(), sprites.end(), [&](auto* s) { return s->sortingLayer == layer; });
    }
    float alpha(int i) { return sprite(colouring(i)->child(0))->color.a; }

    // The hint hand of the game manager.
    GameObject* hand() { return gm().indicator; }
    bool handAt(Vec3 p, float rotZ) {
        GameObject* h = hand();
        return h && h->activeSelf() && std::abs(h->position().x - p.x) < 1e-3f &&
               std::abs(h->position().y - p.y) < 1e-3f &&
               std::abs(normalised(h->eulerAngles().z) - normalised(rotZ)) < 1e-2f;
    }
    static bool near(Vec3 a, Vec3 b) { return eng::distance(a, b) < 1e-4f; }
    static float normalised(float deg) {
        float d = std::fmod(deg, 360.0f);
        return d < 0 ? d + 360.0f : d;
    }

    // Sounds as the recorder saw them.
    int count(const std::string& action, const std::string& clip) {
        int n = 0;
        for (auto& e : g.audio().events) n += e.action == action && e.clip == clip;
        return n;
    }
    int oneShots(const std::string& clip) { return count("oneShot", clip); }
    int oneShotsStartingWith(const std::string& prefix) {
        int n = 0;
        for (auto& e : g.audio().events) n += e.action == "oneShot" && e.clip.rfind(prefix, 0) == 0;
        return n;
    }
    int praises() { return oneShotsStartingWith("praise_"); }
    int jingles() { return oneShotsStartingWith("task_"); }
    bool sprayLoopPlaying() {
        eng::AudioSource* loop = gm().loop_Audio;
        return loop && loop->isPlaying() && loop->clip.name == "other_4";
    }

    // Drags part i onto its slot and waits for its jump to land.
    void placePart(int i) {
        g.drag(part(i)->position(), slot(i)->position(), 12);
        g.frames(32);
    }
    void placeAllParts() {
        for (int i = 0; i <= lastPart(); ++i) placePart(i);
        g.frames(32); // the pipe comes in
    }
    // Where the pipe must be held for its nozzle to cover colouring part i.
    Vec3 pipeSprayingAt(int i) {
        GameObject* nozzle = pipe()->child(1);
        eng::Bounds b = nozzle->getComponent<eng::BoxCollider2D>()->bounds();
        Vec3 fromPipe = Vec3{b.center().x, b.center().y, 0} - pipe()->position();
        if (b.empty) { // the nozzle's collider is off at rest: read its shape instead
            auto* c = nozzle->getComponent<eng::BoxCollider2D>();
            fromPipe = nozzle->localPosition + Vec3{c->offset.x, c->offset.y, 0};
        }
        return colouring(i)->position() - fromPipe;
    }
    // Lifts the pipe and holds it over each part in turn until the gun is sprayed.
    void sprayAll() {
        g.pressAt(pipe()->position());
        for (int i = 0; i <= lastPart(); ++i) {
            g.moveTo(pipeSprayingAt(i));
            for (int f = 0; f < 200 && colliderOn(colouring(i)); ++f) g.frame();
        }
        g.releaseAt(pipe()->position());
    }
    void clickNext() { g.click("Canvas/Next"); }
    GameObject* handle(int k) { return k == 1 ? level().handle1 : level().handle2; }
    void turnAndFill(int k) {
        g.click(handle(k)->path());
        for (int f = 0; f < 900; ++f) {
            g.frame();
            if (!level().filling() && f > 70) break;
        }
    }
};

struct OwnedHarness {
    testing_support::GameHarness harness;
};

struct GunRig : OwnedHarness, GunMoves {
    explicit GunRig(int buildIndex = 5) : GunMoves(harness) {
        // The manager the loading screen would have made on the way in.
        GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
        g.rt().scenes().keepAcrossScenes(gm);
        LoadingScene::is_Create = true;
        g.startAt(buildIndex);
        g.frame();
    }
};

} // namespace gun_rig
