#include "backends/sdl/ChannelMix.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

sdl::MixChannel playing(const std::vector<int16_t>& clip, int volume = 128, bool loop = false) {
    sdl::MixChannel c;
    c.samples = clip.data();
    c.length = static_cast<uint32_t>(clip.size());
    c.volume = volume;
    c.loop = loop;
    return c;
}

std::vector<int16_t> mixed(std::vector<sdl::MixChannel>& channels, int frames) {
    std::vector<int16_t> out(static_cast<std::size_t>(frames), 1234);
    sdl::mixChannels(channels, out.data(), frames);
    return out;
}

} // namespace

// Sounds at once add up and are held at the 16-bit limits; each is scaled by
// its channel's volume first, as (sample * volume) / 128.
TEST(ChannelMix, AddsScalesAndHoldsAtTheLimits) {
    const std::vector<int16_t> loud{30000, -30000, 1001, -1001, 0}, other{30000, -30000, 1000, 2, 0};
    std::vector<sdl::MixChannel> both{playing(loud), playing(other)};
    EXPECT_EQ(mixed(both, 5), (std::vector<int16_t>{32767, -32768, 2001, -999, 0}));

    std::vector<sdl::MixChannel> scaled{playing(loud, 64), playing(other, 0)};
    EXPECT_EQ(mixed(scaled, 5), (std::vector<int16_t>{15000, -15000, 500, -500, 0}));

    std::vector<sdl::MixChannel> none;
    EXPECT_EQ(mixed(none, 3), (std::vector<int16_t>{0, 0, 0})) << "silence, not what the buffer held";
}

// A loop runs on from its first sample with no gap, inside one buffer and
// across buffers (and across the mixer's own chunks of 256).
TEST(ChannelMix, ALoopWrapsWithoutAGap) {
    const std::vector<int16_t> clip{1, 2, 3};
    std::vector<sdl::MixChannel> c{playing(clip, 128, true)};
    EXPECT_EQ(mixed(c, 8), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(mixed(c, 2), (std::vector<int16_t>{3, 1}));
    std::vector<int16_t> out = mixed(c, 1000);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], static_cast<int16_t>(1 + (i + 1) % 3)) << i;
    EXPECT_TRUE(c[0].sounding());
}

// A one-shot's channel is free the moment its last sample is out, so the
// next sound can take it; the rest of the buffer is silence.
TEST(ChannelMix, AFinishedOneShotFreesItsChannel) {
    const std::vector<int16_t> clip{5, 6};
    std::vector<sdl::MixChannel> c{playing(clip)};
    EXPECT_EQ(mixed(c, 4), (std::vector<int16_t>{5, 6, 0, 0}));
    EXPECT_FALSE(c[0].sounding());

    c[0] = playing(clip);
    EXPECT_EQ(mixed(c, 2), (std::vector<int16_t>{5, 6}));
    EXPECT_FALSE(c[0].sounding()) << "done with its last sample, not a buffer later";

    const std::vector<int16_t> empty;
    c[0] = playing(empty, 128, true);
    c[0].samples = clip.data(); // a loop of no samples ends rather than spinning
    EXPECT_EQ(mixed(c, 2), (std::vector<int16_t>{0, 0}));
    EXPECT_FALSE(c[0].sounding());
}
