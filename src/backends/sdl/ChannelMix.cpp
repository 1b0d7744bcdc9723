#include "backends/sdl/ChannelMix.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace sdl {

void mixChannels(std::span<MixChannel> channels, int16_t* out, int frames) {
    // Summed wide, held once: two loud sounds clip at the limits instead of wrapping round.
    constexpr int kChunk = 256;
    int32_t sum[kChunk];
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunk, frames - done);
        std::memset(sum, 0, sizeof sum);
        for (MixChannel& c : channels) {
            for (int i = 0; i < n && c.sounding();) {
                if (c.position >= c.length) {
                    if (c.loop && c.length > 0) c.position = 0;
                    else {
                        c = {};
                        break;
                    }
                }
                const int run = std::min<int>(n - i, static_cast<int>(c.length - c.position));
                const int16_t* s = c.samples + c.position;
                for (int k = 0; k < run; ++k) sum[i + k] += s[k] * c.volume / kMixMaxVolume;
                c.position += static_cast<uint32_t>(run);
                i += run;
            }
            // A one-shot that has just played its last sample is done now, not a buffer later.
            if (c.sounding() && !c.loop && c.position >= c.length) c = {};
        }
        for (int i = 0; i < n; ++i)
            out[done + i] = static_cast<int16_t>(
                std::clamp<int32_t>(sum[i], std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
        done += n;
    }
}

} // namespace sdl
