#pragma once
// The horse-house farm (build index 7) with the persistent game manager in
// place, and the moves a child makes in it.
#include "ads/RateUsScript.hpp"
#include "engine/Animation.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Sprite.hpp"
#include "levels/GunMaking.hpp"
#include "levels/HorseHouse.hpp"
#include "levels/ToolDrag.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace horse_rig {

using eng::GameObject;
using eng::Vec3;

// The moves, on any game that is in the farm.
struct HorseMoves {
    testing_support::GameHarness& g;
    explicit HorseMoves(testing_support::GameHarness& game) : g(game) {}

    HorseHouse& level() { return *g.component<HorseHouse>("HorseHouse"); }
    GameObject* camera() { return g.find("Main Camera"); }
    float cameraX() { return camera()->position().x; }
    GameObject* prompt() { return level().rate_Us; }
    RateUsScript& rateUs() { return *prompt()->getComponent<RateUsScript>(); }
    bool promptOpen() { return prompt()->activeInHierarchy() && rateUs().rateUsPopUp->activeInHierarchy(); }

    // Every touchable "Body" on the farm, in scene order.
    std::vector<GameObject*> bodies() {
        std::vector<GameObject*> out;
        for (std::size_t i = 0; i < g.find("Farm")->childCount(); ++i)
            if (GameObject* b = g.find("Farm")->child(i)->child(0)) out.push_back(b);
        return out;
    }
    static bool colliderOn(GameObject* o) { return o->getComponent<eng::BoxCollider2D>()->enabled(); }
    GameObject* bar() { return g.find("Main Camera/BarFrame/Bar"); }
    float barWidth() { return bar()->getComponent<eng::SpriteRenderer>()->size.x; }

    // Rating leaves the game, so a grown-up answers the gate first (when it is on).
    void answer(bool rate) {
        g.click(rate ? "RateUs/PopUp/Card/Rate" : "RateUs/PopUp/Card/Later");
        if (rate) testing_support::answerGate(g);
    }

    Vec3 arrowAt(const char* name) { return g.find(std::string("Main Camera/") + name)->position(); }
    // Holds an arrow for `frames` frames (press included), then lets go.
    void holdArrow(const char* name, int frames) {
        Vec3 at = arrowAt(name);
        g.pressAt(at);
        for (int i = 1; i < frames; ++i) g.moveTo(arrowAt(name));
        g.releaseAt(arrowAt(name));
    }
    // Pans towards a body (as far as the camera goes), then taps it.
    void touch(GameObject* body) {
        float want = std::clamp(body->position().x, -HorseHouse::kPanLimit, HorseHouse::kPanLimit);
        for (int guard = 0; guard < 10 && std::abs(want - cameraX()) > 0.5f; ++guard) {
            int frames = static_cast<int>(std::abs(want - cameraX()) / HorseHouse::kPanSpeed * 60);
            holdArrow(want < cameraX() ? "Left" : "Right", std::max(frames, 1));
        }
        g.click(body->path());
    }
};

struct OwnedHarness {
    testing_support::GameHarness harness;
};

struct HorseRig : OwnedHarness, HorseMoves {
    enum class From { Direct, GunWorkshop };
    explicit HorseRig(From from = From::Direct) : HorseMoves(harness) {
        // The manager the loading screen would have made on the way in.
        GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
        g.rt().scenes().keepAcrossScenes(gm);
        LoadingScene::is_Create = true;
        if (from == From::Direct) {
            g.startAt(7);
            g.frame();
            return;
        }
        // The gun workshop's way out: its Next button on the testing screen,
        // then the loading screen.
        g.startAt(5);
        g.frame();
        GunMaking* gun = g.component<GunMaking>("GunMaking");
        gun->NEXTSCREEN();
        gun->NEXTSCREEN();
        EXPECT_EQ(LoadingScene::sceneIndex, 7);
        EXPECT_TRUE(g.runUntilScene(7, 600));
        g.frame();
    }
};

} // namespace horse_rig
