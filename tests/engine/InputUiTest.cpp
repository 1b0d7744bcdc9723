/*
 * Checks how raw mouse and finger events become pointer and touch phases, and how a canvas turns
 * those into clicks, a selection and screen rectangles. The input tests feed a bare Input and then
 * call beginFrame, which turns the events queued since the last call into one frame's state, so
 * nothing is read before it. The UI tests parse small scenes from inline JSON under a GameHarness.
 * The click test sends its events to the harness's runtime and lets whole frames carry them to the
 * buttons, while the layout test only changes the screen size and asks for the rectangle again.
 */
#include "engine/Input.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Ui.hpp"
#include "support/GameHarness.hpp"
#include "support/ProbeTarget.hpp"

#include <limits>

using testing_support::GameHarness;

TEST(Input, PrimaryPointerPhases) {
    eng::Input in;
    in.mouseDown({10, 10});
    in.beginFrame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld()); // held in the frame of the press too
    in.mouseMove({20, 10});
    in.beginFrame();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (eng::Vec2{20, 10}));
    in.mouseUp({20, 10});
    in.beginFrame();
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    // A frame without new events ends the release, which therefore lasts exactly one frame.
    in.beginFrame();
    EXPECT_FALSE(in.pointerReleased());
}

// With multi-touch off, finger 7 is ignored because finger 3 is already down. It is not picked up
// later either: once finger 3 has gone the count is 0, while with multi-touch on finger 7 is still
// there.
TEST(Input, TouchesWithMultiTouchOnAndOff) {
    for (bool multi : {true, false}) {
        eng::Input in;
        in.multiTouchEnabled = multi;
        in.touchDown(3, {1, 1});
        in.touchDown(7, {5, 5});
        in.beginFrame();
        ASSERT_EQ(in.touchCount(), multi ? 2 : 1);
        EXPECT_EQ(in.touch(0).fingerId, 3);
        EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Began);
        in.touchMove(3, {2, 1});
        in.beginFrame();
        EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Moved);
        // The delta is the move since the last frame: {2, 1} less {1, 1}.
        EXPECT_EQ(in.touch(0).deltaPosition, (eng::Vec2{1, 0}));
        if (multi) {
            // Finger 7 sent no event in this frame but stays listed.
            EXPECT_EQ(in.touch(1).phase, eng::TouchPhase::Stationary);
        }
        in.touchUp(3, {2, 1});
        in.beginFrame();
        EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Ended);
        // The pointer follows the first finger, so its lift is a release even while finger 7 stays
        // down.
        EXPECT_TRUE(in.pointerReleased());
        in.beginFrame();
        EXPECT_EQ(in.touchCount(), multi ? 1 : 0);
    }
}

TEST(Input, TapsWithinOneFrameShowEveryPhase) {
    // The mouse: press, hold and release all in the one frame.
    eng::Input in;
    in.mouseDown({5, 5});
    in.mouseUp({5, 5});
    in.beginFrame();
    EXPECT_TRUE(in.pointerPressed() && in.pointerHeld() && in.pointerReleased());
    in.beginFrame();
    EXPECT_FALSE(in.pointerPressed() || in.pointerHeld() || in.pointerReleased());

    // A finger: Began (pressed and held) in that frame, Ended (released) in the next.
    in.touchDown(1, {8, 8});
    // The lift is one unit to the right of the touch, which shows below that the Ended phase
    // carries the point of the lift.
    in.touchUp(1, {9, 8});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Began);
    EXPECT_TRUE(in.pointerPressed() && in.pointerHeld());
    EXPECT_FALSE(in.pointerReleased());
    // No new event is sent here: the lift was kept back from the frame before, so that Began and
    // Ended are each seen once.
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).position, (eng::Vec2{9, 8}));
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerPressed() || in.pointerHeld());
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.pointerReleased());
}

// Both events fall in one frame, but the pointer can only be in one place. The frames then read:
// release at {1, 1}, press at {50, 50}, held. The press has to wait a frame, or the game would
// lose either the first finger's release or the second one's start.
TEST(Input, AFingerPutDownAsTheFirstLiftsTakesOverWithAPress) {
    for (bool multi : {true, false}) {
        eng::Input in;
        in.multiTouchEnabled = multi;
        in.touchDown(0, {1, 1});
        in.beginFrame();
        in.touchUp(0, {1, 1});
        in.touchDown(1, {50, 50});
        in.beginFrame();
        EXPECT_TRUE(in.pointerReleased()) << multi; // the first finger's release is kept
        EXPECT_EQ(in.pointerPosition(), (eng::Vec2{1, 1}));
        in.beginFrame();
        EXPECT_TRUE(in.pointerPressed()) << multi; // and the new one still gets its press
        EXPECT_TRUE(in.pointerHeld());
        EXPECT_EQ(in.pointerPosition(), (eng::Vec2{50, 50}));
        in.beginFrame();
        EXPECT_FALSE(in.pointerPressed());
        EXPECT_TRUE(in.pointerHeld());
    }
}

TEST(Input, PointsThatAreNotFiniteOrAbsurdlyFarAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // 1e39 is past the largest float, about 3.4e38, and turns into infinity in the cast. The last
    // point is finite and is refused for its distance alone.
    const eng::Vec2 bad[] = {{nan, 10}, {10, nan}, {inf, 10}, {-inf, 10}, {static_cast<float>(1e39), 10}, {10, -2e6f}};
    for (eng::Vec2 p : bad) {
        eng::Input in;
        in.mouseDown(p);
        in.touchDown(0, p);
        // A refused down leaves nothing behind: no press from the mouse and no entry in the touch
        // list.
        in.beginFrame();
        EXPECT_FALSE(in.pointerPressed()) << p.x << ", " << p.y;
        EXPECT_EQ(in.touchCount(), 0);

        // A finger that lifts at a broken point lifts where it last was, so it is not stranded.
        in.touchDown(1, {100, 200});
        in.beginFrame();
        // The move is dropped whole, so the last good point remains {100, 200} for the lift that
        // follows.
        in.touchMove(1, p);
        in.touchUp(1, p);
        in.beginFrame();
        ASSERT_EQ(in.touchCount(), 1);
        EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Ended);
        EXPECT_EQ(in.touch(0).position, (eng::Vec2{100, 200}));
        EXPECT_TRUE(in.pointerReleased());
    }
}

// Three gestures are made and only the first may click: a press and release on Play, a press on
// Play released over Quit, and a click on Quit while it is not interactable. The spy must end up
// with the single call Count(2), whose 2 is the arg in Play's onClick.
TEST(UiEvents, PressAndReleaseOverOneButtonClicksAndSelectsIt) {
    GameHarness g;
    g.startAt(0);
    // The buttons are 120 wide and their centres 400 apart, so a point on one is never over the
    // other.
    auto scene = eng::SceneLoader::parseScene(g.rt(), R"({"format": 1, "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "position": [-200, 0], "components": [
          {"type": "RectTransform", "sizeDelta": [120, 120]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": {"ref": "Spy"}, "component": "ProbeTarget", "method": "Count", "arg": 2}]}]},
        {"name": "Quit", "position": [200, 0], "components": [
          {"type": "RectTransform", "sizeDelta": [120, 120]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": {"ref": "Spy"}, "component": "ProbeTarget", "method": "Hit"}]}]}]},
      {"name": "Spy", "components": [{"type": "ProbeTarget"}]}]})",
                                              "scenes/ui.json", "ui", 0);
    // Swap the parsed scene in through the manager's own path: save it as a file-less scene.
    g.rt().scenes().setBuildList({"loading"});
    auto* spy = scene->findPath("Spy")->getComponent<ProbeTarget>();
    // Roots change owner one at a time and the objects themselves stay where they are in memory,
    // so the spy pointer taken above remains valid.
    auto& active = *g.rt().scenes().activeScene();
    while (!scene->roots().empty()) active.adoptRoot(scene->releaseRoot(scene->roots().front().get()));
    g.frame();

    eng::Vec2 play = g.screenOf("Menu/Play"), quit = g.screenOf("Menu/Quit");
    g.rt().input().mouseDown(play);
    g.frame();
    // Holding the button down shows as pressed, while the click and the selection wait for the
    // release.
    EXPECT_TRUE(g.component<eng::Button>("Menu/Play")->pressed());
    EXPECT_TRUE(g.rt().ui().isPointerOverUi());
    g.rt().input().mouseUp(play);
    g.frame();
    EXPECT_EQ(g.rt().ui().selectedObject(), g.find("Menu/Play"));

    // Pressed on one button and released over another: no click.
    g.rt().input().mouseDown(play);
    g.frame();
    g.rt().input().mouseUp(quit);
    g.frame();
    // A button that is not interactable ignores the finger.
    g.component<eng::Button>("Menu/Quit")->interactable = false;
    g.click("Menu/Quit");
    std::vector<std::string> clicks;
    // The probe logs its lifecycle hooks in the same list, so these are left out before the clicks
    // are compared.
    for (auto& c : spy->calls)
        if (c != "update" && c != "awake" && c != "start") clicks.push_back(c);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Count(2)"}));
    // Neither the release over Quit nor the click on it while disabled may move the selection.
    EXPECT_EQ(g.rt().ui().selectedObject(), g.find("Menu/Play"));
}

TEST(UiLayout, AnchoredPositionsScaleWithTheLetterboxedPicture) {
    GameHarness g;
    g.startAt(0);
    auto scene = eng::SceneLoader::parseScene(g.rt(), R"({"format": 1, "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Corner", "position": [60, -60], "components": [
          {"type": "RectTransform", "anchor": [0, 1], "sizeDelta": [100, 100]}]}]}]})",
                                              "scenes/ui.json", "ui", 0);
    // The parsed scene is not made active and no frame runs after this, so the rectangle must
    // follow from the tree and the current screen size.
    auto* rt = scene->findPath("Canvas/Corner")->getComponent<eng::RectTransform>();
    g.rt().setScreenSize({1280, 723});
    eng::ScreenRect r = rt->screenRect();
    EXPECT_NEAR(r.center().x, 60, 0.5);
    // Screen y counts upwards, so 60 below the top edge is 663.
    EXPECT_NEAR(r.center().y, 723 - 60, 0.5);
    // A window twice as tall as the picture needs: the picture sits in the middle, same size.
    g.rt().setScreenSize({1280, 1446});
    // The rectangle is a copy from before the resize and has to be asked for again.
    r = rt->screenRect();
    EXPECT_NEAR(r.w, 100, 0.5);
    // The spare height of 723 is split evenly, 361.5 below the picture and as much above, which
    // puts the centre at 361.5 + 663 = 1024.5.
    EXPECT_NEAR(r.center().y, 723 / 2.0 + 723 - 60, 0.5);
}
