#pragma once
#include <cstdint>
#include <span>

namespace sdl {

// One channel of the game's mixer: a clip in the mixer's format (16-bit mono
// at kMixRate) and where it has got to. The samples are borrowed: the clip
// outlives every channel that plays it.
struct MixChannel {
    const int16_t* samples = nullptr; // null: the channel is free
    uint32_t length = 0;              // in samples
    uint32_t position = 0;
    int volume = 128; // 0 to 128, applied as (sample * volume) / 128
    bool loop = false;
    bool sounding() const { return samples != nullptr; }
};

constexpr int kMixRate = 22050;
constexpr int kMixMaxVolume = 128;

// Writes the next `frames` samples of every sounding channel, added and held
// to the 16-bit range; a loop runs on from its first sample in the same
// buffer, and a one-shot that ends frees its channel. Allocates nothing: it
// runs in the audio callback.
void mixChannels(std::span<MixChannel> channels, int16_t* out, int frames);

} // namespace sdl
