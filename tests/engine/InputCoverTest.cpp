// What the game sees of the pointer while something covers it, and after.
#include "engine/Input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    const char* act; // "down", "move", "up", "tap" or "" (nothing happens)
    // Told to cover() in each step, after beginFrame has taken in the step's act.
    bool covered;
    const char* seen; // "press", "held", "release" or "-" (nothing)
};

struct CoverCase {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument lookup and prints the case's name on failure instead of the
// struct's raw bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

// Press is asked first because held is also true in the frame of a press; asking held first would
// hide every press.
std::string seen(const eng::Input& in) {
    if (in.pointerPressed()) return "press";
    if (in.pointerReleased()) return "release";
    if (in.pointerHeld()) return "held";
    return "-";
}

class Cover : public testing::TestWithParam<std::tuple<CoverCase, bool>> {};

} // namespace

TEST_P(Cover, TheGameSeesWholeGesturesOnly) {
    const CoverCase& c = std::get<0>(GetParam());
    const bool finger = std::get<1>(GetParam());
    eng::Input in;
    in.multiTouchEnabled = false;
    eng::Vec2 p{100, 100};
    int n = 0;
    for (const Step& s : c.steps) {
        const std::string act = s.act;
        // The point shifts by 10 before each act, so the first lands at x 110 and a move really
        // changes the position.
        p.x += 10;
        auto down = [&] { finger ? in.touchDown(0, p) : in.mouseDown(p); };
        auto up = [&] { finger ? in.touchUp(0, p) : in.mouseUp(p); };
        if (act == "down") down();
        if (act == "move") finger ? in.touchMove(0, p) : in.mouseMove(p);
        if (act == "up") up();
        if (act == "tap") down(), up();
        in.beginFrame();
        in.cover(s.covered);
        ++n;
        EXPECT_EQ(seen(in), s.seen) << "step " << n;
        // The touch list must agree with the pointer: a hidden gesture leaves no touch in it, and
        // a seen one leaves exactly one, in its release frame too.
        if (finger) {
            EXPECT_EQ(in.touchCount(), std::string(s.seen) == "-" ? 0 : 1) << "step " << n;
        }
    }
}

// Combine runs each case with the mouse and with a finger. In the followed drag the cover comes in
// step 2, so the game gets a release while the pointer is still down; steps 3 to 5 stay silent
// though the cover lifts in step 4, and only the new press in step 6 is seen.
INSTANTIATE_TEST_SUITE_P(
    Gestures, Cover,
    testing::Combine(
        testing::Values(
            CoverCase{"UncoveredAsEver", {{"down", false, "press"}, {"move", false, "held"}, {"up", false, "release"}}},
            CoverCase{"ComeDownUnderTheCoverHiddenUntilLifted",
                      {{"down", true, "-"},
                       {"move", true, "-"},
                       {"move", false, "-"},
                       {"up", false, "-"},
                       {"", false, "-"},
                       {"down", false, "press"}}},
            CoverCase{"FollowedDragEndsWhenTheCoverComes",
                      {{"down", false, "press"},
                       {"move", true, "release"},
                       {"move", true, "-"},
                       {"move", false, "-"},
                       {"up", false, "-"},
                       {"down", false, "press"}}},
            CoverCase{"ItsOwnReleaseInTheFirstCoveredFrame",
                      {{"down", false, "press"}, {"up", true, "release"}, {"", false, "-"}}},
            CoverCase{"TapUnderTheCover", {{"tap", true, "-"}, {"", false, "-"}, {"down", false, "press"}}}),
        testing::Bool()),
    [](const auto& test) {
        // Test names must be unique within the suite, so the suffix keeps the two runs of a case
        // apart.
        return std::string(std::get<0>(test.param).name) + (std::get<1>(test.param) ? "Finger" : "Mouse");
    });

// One back key is sent in each of two frames on the same Input: the covered frame reports it as
// swallowed, the uncovered one as released, and never as both.
TEST(Cover, TheBackKeyGoesToTheCoverNotTheGame) {
    eng::Input in;
    in.backKey();
    in.beginFrame();
    in.cover(true);
    EXPECT_FALSE(in.backReleased());
    EXPECT_TRUE(in.backSwallowed());
    in.backKey();
    in.beginFrame();
    in.cover(false);
    EXPECT_TRUE(in.backReleased());
    EXPECT_FALSE(in.backSwallowed());
}
