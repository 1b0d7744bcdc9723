// Keys and gamepads as the engine's input reads them.
#include "engine/Input.hpp"

#include <gtest/gtest.h>

using eng::Key;

// Down and up both arrive before one beginFrame, so that frame must report held as well, although
// the key is already up. The frame after it has no events and must report nothing.
TEST(InputKeys, APressAndAReleaseInOneFrameReadAsBothAndARepeatedDownIsIgnored) {
    eng::Input in;
    in.keyDown(Key::Act);
    in.keyUp(Key::Act);
    in.beginFrame();
    EXPECT_TRUE(in.keyPressed(Key::Act));
    EXPECT_TRUE(in.keyHeld(Key::Act));
    EXPECT_TRUE(in.keyReleased(Key::Act));
    EXPECT_TRUE(in.anyKeyPressed());
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed(Key::Act) || in.keyHeld(Key::Act) || in.keyReleased(Key::Act));

    in.keyDown(Key::Left);
    // This frame takes in the real press, so the second down below meets a key that is already
    // held.
    in.beginFrame();
    in.keyDown(Key::Left); // a held key's second down (a repeat) is no new press
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed(Key::Left));
    EXPECT_TRUE(in.keyHeld(Key::Left));
    in.keyUp(Key::Left);
    in.beginFrame();
    EXPECT_TRUE(in.keyReleased(Key::Left));
    EXPECT_FALSE(in.keyHeld(Key::Left));
    EXPECT_FALSE(in.anyKeyPressed());
}

TEST(InputKeys, GamepadButtonsAreTheRingKeysAndBIsTheBackKeyOnItsRelease) {
    const std::pair<eng::PadButton, Key> cases[] = {
        {eng::PadButton::A, Key::Act},        {eng::PadButton::Up, Key::Up},       {eng::PadButton::Down, Key::Down},
        {eng::PadButton::Left, Key::Left},    {eng::PadButton::Right, Key::Right}, {eng::PadButton::Start, Key::Next},
        {eng::PadButton::Back, Key::Previous}};
    for (auto [button, key] : cases) {
        // A fresh Input for each pair keeps one button's state from answering for the next.
        eng::Input in;
        in.padButton(button, true);
        in.beginFrame();
        EXPECT_TRUE(in.keyPressed(key)) << static_cast<int>(button);
        in.padButton(button, false);
        in.beginFrame();
        EXPECT_TRUE(in.keyReleased(key)) << static_cast<int>(button);
    }
    eng::Input in;
    in.padButton(eng::PadButton::B, true);
    in.beginFrame();
    // B does nothing on its press; back is reported in the frame that sees the button let go.
    EXPECT_FALSE(in.backReleased());
    in.padButton(eng::PadButton::B, false);
    in.beginFrame();
    EXPECT_TRUE(in.backReleased());
    // Consuming clears the flag within the same frame, so a later reader in that frame no longer
    // sees the back key.
    in.consumeBack();
    EXPECT_FALSE(in.backReleased()) << "taken by whoever acted on it";
}

// Two thresholds keep a stick that hovers near one of them from pressing and releasing over and
// over. Between a third and a half the answer depends on what was held before: 0.4 reads as not
// pressed in the first step but as still held in the third, after 0.6.
TEST(InputKeys, TheStickPressesAnArrowPastHalfWayAndLetsGoBelowAThird) {
    eng::Input in;
    struct Step {
        float x, y;
        bool right, left, up;
    };
    // The order of these rows matters, since they run on one Input and each starts from the arrows
    // the row before left held.
    const Step steps[] = {
        {0.4f, 0, false, false, false},   // not far enough
        {0.6f, 0, true, false, false},    // right
        {0.4f, 0, true, false, false},    // still right: above a third
        {0.2f, 0, false, false, false},   // let go
        {-0.9f, 0.7f, false, true, true}, // left and up at once
        {0.9f, 0.7f, true, false, true},  // straight across to the right
        {NAN, NAN, false, false, false},  // nonsense lets go
    };
    for (const Step& s : steps) {
        in.padStick(s.x, s.y);
        in.beginFrame();
        EXPECT_EQ(in.keyHeld(Key::Right), s.right) << s.x << "," << s.y;
        EXPECT_EQ(in.keyHeld(Key::Left), s.left) << s.x << "," << s.y;
        EXPECT_EQ(in.keyHeld(Key::Up), s.up) << s.x << "," << s.y;
        EXPECT_FALSE(in.keyHeld(Key::Down));
    }
}
