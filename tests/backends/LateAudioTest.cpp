// A window's sound before its device opens (after the first frame): kept and
// handed on in order.
#include "backends/sdl/LateAudio.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

TEST(LateAudio, WhatWasAskedBeforeTheDeviceOpenedPlaysWhenItDoes) {
    GameHarness g;
    g.startAt(0);
    eng::GameObject* o = g.find("Controller");
    ASSERT_TRUE(o);
    auto* music = o->addComponent<eng::AudioSource>();
    eng::GameObject* truck = g.find("Truck");
    ASSERT_TRUE(truck);
    // This source sits on another object than the music, so destroying the truck takes away only
    // one of the waiting sounds.
    auto* gone = truck->addComponent<eng::AudioSource>();
    sdl::LateAudio late(g.rt());
    late.play(*music);
    late.oneShot(*music, {"btn_1"});
    late.oneShot(*gone, {"btn_2"});
    late.duck(0.5f);
    late.stop(*music);
    late.setPaused(true);
    g.rt().destroy(gone->gameObject());
    g.frame(); // the truck is gone now

    auto device = std::make_unique<eng::AudioRecorder>();
    // The reference is taken before the pointer is moved away; it stays usable because the
    // recorder itself does not move when its ownership does.
    eng::AudioRecorder& heard = *device;
    EXPECT_FALSE(late.opened());
    late.open(std::move(device));
    EXPECT_TRUE(late.opened());
    std::vector<std::string> actions;
    for (const eng::AudioEvent& e : heard.events) actions.push_back(e.action + " " + e.clip);
    // Six calls were made and one is dropped, which leaves five. An entry without a clip name ends
    // in the space that joins action and clip.
    EXPECT_EQ(actions, (std::vector<std::string>{"play ", "oneShot btn_1", "duck ", "stop ", "pause "}))
        << "in order, without the sound of the object that went";

    late.oneShot(*music, {"btn_3"});
    ASSERT_EQ(heard.events.size(), 6u) << "straight to the device once it is open";
    EXPECT_EQ(heard.events.back().clip, "btn_3");
}
