/*
 * Plays the farm scene through simulated presses and checks its opening prompt, panning arrows,
 * touchable bodies, filling bar and two exits. The rig starts the scene and its moves step the
 * frames, while the tests read back camera position, bar width, colliders, GameController flags
 * and recorded sounds. The prompt opens with time stopped, so a test has to answer it before the
 * farm responds. A touch then turns a body's collider off and widens the bar, and the full bar
 * reveals the exits, which lead through the loading scene to their destinations.
 */
#include "levels/HorseRig.hpp"

#include "engine/Particles.hpp"
#include "engine/Ui.hpp"

#include <cmath>

using eng::GameObject;
using eng::Vec3;
using horse_rig::HorseRig;

namespace {

// At 60 frames a second this is about 0.0333 units, so holding an arrow for 60 frames pans 2
// units.
constexpr float kStep = 2.0f / 60; // one frame's pan

struct Road {
    const char* name;
    // True also means that exactly one URL must have been opened after the answer; false means
    // none.
    bool rate; // the prompt's answer
    bool home; // the exit taken
    // The build index that the loading scene must be told to load, and that must then become
    // active.
    int destination;
};

class HorseHouseRoad : public testing::TestWithParam<Road> {};

} // namespace

// The whole farm as a child plays it, arriving from the gun workshop: the
// prompt, the arrows to both ends, every body touched until the bar is full,
// and one of the exits.
TEST_P(HorseHouseRoad, PromptArrowsBodiesAndExit) {
    const Road road = GetParam();
    HorseRig r(HorseRig::From::GunWorkshop);
    HorseHouse& lv = r.level();
    ASSERT_GE(r.bodies().size(), 6u);
    EXPECT_TRUE(r.promptOpen());
    EXPECT_EQ(r.g.rt().time().timeScale, 0);
    EXPECT_FALSE(GameController::isRate_US);
    EXPECT_FALSE(lv.home_Btn->activeSelf());
    EXPECT_FALSE(lv.reply_Btn->activeSelf());

    // Nothing on the farm answers before the prompt does.
    const float startWidth = r.barWidth();
    // With the prompt still open, this press must neither hold the arrow nor raise the shared stop
    // flag.
    r.g.pressAt(r.arrowAt("Right"));
    EXPECT_FALSE(lv.rightHeld());
    EXPECT_FALSE(GameController::stop);
    r.g.releaseAt(r.arrowAt("Right"));
    GameObject* pony = r.g.find("Farm/Pony/Body");
    r.g.click(pony->path());
    EXPECT_TRUE(HorseRig::colliderOn(pony));
    EXPECT_EQ(r.barWidth(), startWidth);
    EXPECT_EQ(r.cameraX(), 0);

    r.answer(road.rate);
    EXPECT_FALSE(r.promptOpen());
    EXPECT_EQ(r.g.rt().time().timeScale, 1);
    // The flag turns true for Later as well as for Rate, so it records that the prompt was
    // answered, not that the game was rated.
    EXPECT_TRUE(GameController::isRate_US);
    EXPECT_EQ(r.g.app().urls.size(), road.rate ? 1u : 0u);

    // The arrows pan at 2 units a second and stop one step past either limit.
    r.holdArrow("Right", 60);
    EXPECT_NEAR(r.cameraX(), 60 * kStep, 1e-3f) << "the press frame moves it too, the release frame does not";
    // The camera is already at 2, and 240 more frames could carry it 8 units further to 10, so
    // only the limit can end the pan within one step of kPanLimit.
    r.holdArrow("Right", 240);
    EXPECT_GT(r.cameraX(), HorseHouse::kPanLimit);
    EXPECT_LE(r.cameraX(), HorseHouse::kPanLimit + kStep + 1e-4f);
    EXPECT_EQ(r.camera()->position().z, -10);
    // 480 frames are worth 16 units, enough to cross from the right limit to the left one.
    r.holdArrow("Left", 480);
    EXPECT_LT(r.cameraX(), -HorseHouse::kPanLimit);
    EXPECT_GE(r.cameraX(), -HorseHouse::kPanLimit - kStep - 1e-4f);
    EXPECT_FALSE(GameController::stop);

    // Every body, again and again, until the bar is full. A touched body plays
    // its state and can be touched again once it is over.
    int touches = 0;
    std::vector<GameObject*> bodies = r.bodies();
    // The bar may need more than one pass over the bodies; four rounds bound the loop, and the
    // assertion after it fails if the bar is still not full.
    for (int round = 0; round < 4 && !lv.home_Btn->activeSelf(); ++round) {
        for (GameObject* b : bodies) {
            if (lv.home_Btn->activeSelf()) break;
            // A body touched in an earlier round may still be playing its state, so wait for its
            // collider to return; otherwise the tap would not count.
            for (int f = 0; f < 200 && !HorseRig::colliderOn(b); ++f) r.g.frame();
            auto* animator = b->parent()->getComponent<eng::Animator>();
            float before = r.barWidth();
            r.touch(b);
            ++touches;
            // The touch that fills the bar ends the loop here, because the checks below describe a
            // touch that leaves the bar unfinished and in view.
            if (lv.home_Btn->activeSelf()) break;
            EXPECT_FALSE(HorseRig::colliderOn(b)) << b->path();
            EXPECT_GT(r.barWidth(), before) << b->path();
            // The animator sits on the body's parent, while the name of the state to play comes
            // from the ToolDrag on the body itself.
            EXPECT_EQ(animator->currentState(), b->getComponent<ToolDrag>()->death_Anim) << b->path();
        }
    }
    ASSERT_TRUE(lv.home_Btn->activeSelf());
    EXPECT_GT(touches, static_cast<int>(bodies.size())) << "every body was touched before the bar filled";
    EXPECT_TRUE(lv.reply_Btn->activeSelf());
    EXPECT_FALSE(r.g.find("Main Camera/BarFrame")->activeSelf());
    // Gives the bodies touched last time to finish their states before all colliders are expected
    // back on.
    r.g.frames(150);
    for (GameObject* b : bodies) EXPECT_TRUE(HorseRig::colliderOn(b)) << b->path() << " is awake again";

    // A body touched after the end plays on, and the bar does not finish twice.
    int praise = 0;
    for (auto& e : r.g.audio().events) praise += e.clip == "praise_11";
    r.touch(bodies.front());
    int praiseAfter = 0;
    for (auto& e : r.g.audio().events) praiseAfter += e.clip == "praise_11";
    EXPECT_EQ(praiseAfter, praise);

    r.g.click(road.home ? "Canvas/Home" : "Canvas/Replay");
    // The click switches to the loading scene (index 0) at once; the destination is only recorded
    // in sceneIndex and is reached some frames later.
    EXPECT_EQ(r.g.rt().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(LoadingScene::sceneIndex, road.destination);
    EXPECT_TRUE(r.g.runUntilScene(road.destination, 400));
}

INSTANTIATE_TEST_SUITE_P(Roads, HorseHouseRoad,
                         testing::Values(Road{"RatedThenHome", true, true, 1},
                                         Road{"LaterThenReplay", false, false, 2}),
                         [](const testing::TestParamInfo<Road>& i) { return i.param.name; });

// The prompt is the scene's opening, not the schedule's: it opens when the
// game was rated long ago, and with no network.
TEST(HorseHouse, ThePromptOpensTheSceneEvenWhenRatedOrOffline) {
    for (bool rated : {true, false}) {
        testing_support::GameHarness g;
        // The manager is set up by hand instead of through HorseRig, whose constructor starts the
        // scene itself: the rated key and the network state must be in place before startAt.
        GameObject* gm = g.rt().scenes().instantiate(g.rt().scenes().sceneTemplate("GameManager"));
        g.rt().scenes().keepAcrossScenes(gm);
        LoadingScene::is_Create = true;
        if (rated) g.rt().settings().setInt(RateUsScript::kRatedKey, 1);
        else g.setOnline(false);
        g.startAt(7);
        g.frame();
        horse_rig::HorseMoves m(g);
        EXPECT_TRUE(m.promptOpen()) << rated;
        EXPECT_EQ(g.rt().time().timeScale, 0) << rated;
        EXPECT_FALSE(GameController::isRate_US) << rated;
        m.answer(false);
        EXPECT_FALSE(m.promptOpen()) << rated;
        EXPECT_TRUE(GameController::isRate_US) << rated;
    }
}

// Each exit clicks (sound 1, effect 0) where it was pressed.
TEST(HorseHouse, AnExitClicksAtThePressedButton) {
    for (const char* exit : {"Canvas/Home", "Canvas/Replay"}) {
        HorseRig r;
        r.answer(false);
        // Shown directly, which spares the test from filling the bar first.
        r.level().home_Btn->setActive(true);
        r.level().reply_Btn->setActive(true);
        int blips = 0;
        for (auto& e : r.g.audio().events) blips += e.action == "oneShot" && e.clip == "btn_1";
        // Read before the click, because the exit leaves the farm and its buttons behind.
        const Vec3 pressed = eng::worldPositionOf(*r.g.find(exit));
        r.g.click(exit);
        int after = 0;
        for (auto& e : r.g.audio().events) after += e.action == "oneShot" && e.clip == "btn_1";
        EXPECT_EQ(after, blips + 1) << exit;
        // The manager is kept across scenes, so its effect can still be inspected after the exit
        // has been taken.
        eng::ParticleSystem* effect = GameManager::Instance(r.g.rt())->paricleSystem.at(0);
        EXPECT_TRUE(effect->isPlaying()) << exit;
        EXPECT_LT(eng::distance(effect->gameObject()->position(), pressed), 1e-3f) << exit;
    }
}

TEST(HorseHouse, APressInBothArrowsHoldsOnlyTheLeftAndAnyReleaseLetsGoOfBoth) {
    HorseRig r;
    r.answer(false);
    GameObject* right = r.g.find("Main Camera/Right");
    // Puts both arrows in the same place, so that one press falls inside both colliders.
    right->localPosition = r.g.find("Main Camera/Left")->localPosition;
    r.g.pressAt(r.arrowAt("Left"));
    EXPECT_TRUE(r.level().leftHeld());
    EXPECT_FALSE(r.level().rightHeld());
    EXPECT_TRUE(GameController::stop);
    r.g.releaseAt(r.arrowAt("Left"));
    EXPECT_FALSE(r.level().leftHeld());
    EXPECT_FALSE(GameController::stop);

    // Whichever arrow was held, both lines are written, the left first.
    right->localPosition = {7.75f, -0.6f, 10};
    // Drops the lines written by the first press and release, leaving only those of the hold that
    // follows.
    r.g.rt().log().clear();
    r.holdArrow("Right", 3);
    std::vector<std::string> lines;
    for (auto& l : r.g.rt().log().lines())
        if (l.text == "Left" || l.text == "Right") lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Left", "Right"}));
    EXPECT_FALSE(r.level().rightHeld());
}

TEST(HorseHouse, EachLimitIsTestedBeforeTheStepAndDepthIsAlwaysMinusTen) {
    struct Case {
        const char* arrow;
        float from;
        float after;
    } cases[] = {{"Left", -6.52f, -6.52f - kStep},
                 {"Right", 6.52f, 6.52f + kStep},
                 {"Left", -6.4f, -6.4f - kStep},
                 {"Right", 6.4f, 6.4f + kStep}};
    for (const Case& c : cases) {
        HorseRig r;
        r.answer(false);
        // The depth starts at -3 so that the press has to bring it to -10, while the odd height of
        // 0.25 shows that panning leaves y alone.
        r.camera()->setPosition({c.from, 0.25f, -3});
        r.g.pressAt(r.arrowAt(c.arrow));
        EXPECT_NEAR(r.cameraX(), c.after, 1e-5f) << c.arrow << " from " << c.from;
        EXPECT_EQ(r.camera()->position().z, -10);
        EXPECT_EQ(r.camera()->position().y, 0.25f);
        float once = r.cameraX();
        // The arrow is a child of the camera and has moved with it, so its position is read again
        // to keep the pointer on it for one more held frame.
        r.g.moveTo(r.arrowAt(c.arrow));
        if (std::abs(c.from) >= HorseHouse::kPanLimit) {
            EXPECT_EQ(r.cameraX(), once) << c.arrow << ": past the limit it stays";
        } else {
            EXPECT_NE(r.cameraX(), once) << c.arrow;
        }
        r.g.releaseAt(r.arrowAt(c.arrow));
    }
}

TEST(HorseHouse, APressOnAnArrowPlaysAButtonSoundAndTouchesNothingBehindIt) {
    HorseRig r;
    r.answer(false);
    // A hen wanders under the right arrow: the arrow takes the press.
    GameObject* hen = r.g.find("Farm/Chicken2");
    Vec3 arrow = r.arrowAt("Right");
    // The hen's root goes a little below the arrow so that its Body, the child that takes touches,
    // lies under the press.
    hen->setPosition({arrow.x, arrow.y - 0.65f, 0});
    int blips = 0;
    // Either button sound will do, so both are counted together and the total must rise by exactly
    // one.
    for (auto& e : r.g.audio().events) blips += e.action == "oneShot" && (e.clip == "btn_0" || e.clip == "btn_1");
    r.g.pressAt(arrow);
    int after = 0;
    for (auto& e : r.g.audio().events) after += e.action == "oneShot" && (e.clip == "btn_0" || e.clip == "btn_1");
    EXPECT_EQ(after, blips + 1);
    EXPECT_TRUE(r.level().rightHeld());
    // A touch would have switched this collider off, so finding it on shows that the press did not
    // reach the hen.
    EXPECT_TRUE(HorseRig::colliderOn(hen->child(0)));
    r.g.releaseAt(arrow);

    // A press on open grass holds nothing.
    r.g.pressAt({0, 2.5f, 0});
    EXPECT_FALSE(GameController::stop);
    EXPECT_FALSE(r.level().leftHeld() || r.level().rightHeld());
    r.g.releaseAt({0, 2.5f, 0});
}

TEST(HorseHouse, EverythingToTouchIsAtLeast64PixelsAt1280x720) {
    HorseRig r;
    // Projects opposite corners of the world bounds to the screen and scales the distance by
    // 720/723. A measured 64 becomes about 63.7 and fails; it takes about 64.3 to pass.
    auto pixels = [&](eng::Bounds b) {
        eng::Vec2 lo = r.g.screenOf(Vec3{b.min.x, b.min.y, 0}), hi = r.g.screenOf(Vec3{b.max.x, b.max.y, 0});
        return eng::Vec2{(hi.x - lo.x) * 720 / 723, (hi.y - lo.y) * 720 / 723};
    };
    std::vector<GameObject*> touchable = r.bodies();
    touchable.push_back(r.g.find("Main Camera/Left"));
    touchable.push_back(r.g.find("Main Camera/Right"));
    for (GameObject* o : touchable) {
        eng::Vec2 px = pixels(o->getComponent<eng::BoxCollider2D>()->bounds());
        EXPECT_GE(px.x, 64) << o->path();
        EXPECT_GE(px.y, 64) << o->path();
    }
    for (const char* button : {"Canvas/Home", "Canvas/Replay", "RateUs/PopUp/Card/Rate", "RateUs/PopUp/Card/Later"}) {
        // Canvas buttons have a rectangle already in screen pixels, so they need the scaling but
        // no projection.
        eng::ScreenRect rect = r.g.component<eng::RectTransform>(button)->screenRect();
        EXPECT_GE(rect.w * 720 / 723, 64) << button;
        EXPECT_GE(rect.h * 720 / 723, 64) << button;
    }
}

TEST(HorseHouse, EachAnimalAnswersATouchWithItsOwnCallBesidesTheClick) {
    HorseRig r;
    r.answer(false);
    struct Case {
        const char* body;
        const char* call; // empty: only the click
    };
    const Case cases[] = {{"Chicken1", "other_17"}, {"Sheep1", "other_18"}, {"Pig1", "other_19"},
                          {"Duck1", "other_20"},    {"Pony", "other_21"},   {"Hay1", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        GameObject* body = r.g.find(std::string("Farm/") + c.body + "/Body");
        ASSERT_NE(body, nullptr);
        // Remembers where the recording stands, so sounds from earlier cases in the same rig are
        // left out.
        const std::size_t from = r.g.audio().events.size();
        r.touch(body);
        std::vector<std::string> heard;
        for (std::size_t i = from; i < r.g.audio().events.size(); ++i)
            if (r.g.audio().events[i].action == "oneShot") heard.push_back(r.g.audio().events[i].clip);
        // The last sounds of the touch (the arrows that pan there click too).
        std::vector<std::string> want{"btn_1"};
        if (*c.call) want.emplace_back(c.call);
        // Stops here if too few sounds were heard, since the subtraction below would otherwise
        // step before the start of the vector.
        ASSERT_GE(heard.size(), want.size());
        // Compares only the tail: for Pony the last two sounds must be btn_1 then other_21. For
        // Hay1 only the last is compared, and a call after the click would still fail because
        // btn_1 would no longer be last.
        EXPECT_EQ(std::vector<std::string>(heard.end() - static_cast<long>(want.size()), heard.end()), want);
    }
}
