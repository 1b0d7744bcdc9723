#pragma once
// Checks on a recorded run's sounds: no voice starts before the one before it
// has ended, and the music and loops are down at the duck level while each one
// speaks (after the fall at its start).
#include "engine/Audio.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>

namespace testing_support {

// The number of voices in the run, which has run `frames` frames.
inline int expectOneVoiceAtATimeOverDuckedBeds(const eng::AudioRecorder& rec, const std::filesystem::path& content,
                                               long frames) {
    std::map<long, float> levels{{0, 1.0f}}; // from this frame on
    for (const eng::AudioEvent& e : rec.events)
        if (e.action == "duck") levels[e.frame] = e.level;
    auto levelAt = [&](long f) { return std::prev(levels.upper_bound(f))->second; };
    const long fall = static_cast<long>(eng::Voices::kDuckFall * 60) + 1;
    int voices = 0;
    const eng::AudioEvent* last = nullptr;
    double lastEnds = 0;
    for (const eng::AudioEvent& e : rec.events) {
        if (e.action != "oneShot" || !e.voice) continue;
        ++voices;
        const double seconds = eng::clipSeconds(content, e.clip);
        EXPECT_GT(seconds, 0) << e.clip;
        if (last) {
            EXPECT_GE(e.frame / 60.0, lastEnds - 1e-6)
                << e.clip << " at frame " << e.frame << " over " << last->clip << " from frame " << last->frame;
        }
        for (long f = e.frame + fall; f < e.frame + static_cast<long>(seconds * 60) && f <= frames; ++f) {
            if (levelAt(f) > eng::Voices::kDuckLevel + 1e-4f) {
                ADD_FAILURE() << "music at " << levelAt(f) << " under " << e.clip << " at frame " << f;
                break;
            }
        }
        last = &e;
        lastEnds = e.frame / 60.0 + seconds;
    }
    return voices;
}

} // namespace testing_support
