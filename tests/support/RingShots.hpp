#pragma once
// Pictures of the focus ring on the screens a test reaches: each one is
// checked to show the ring's bright band where the ring stands, and written
// as a PNG when RW_RING_SHOTS names a folder (to look at as a parent would).
#include "backends/render/ArtRaster.hpp"
#include "backends/render/Offscreen.hpp"
#include "engine/ArtImages.hpp"
#include "support/GameHarness.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testing_support {

class RingShots {
public:
    explicit RingShots(GameHarness& g) : g_(g), r_(RW_CONTENT_DIR) {
        g.rt().setService(std::make_shared<eng::ArtImages>(render::svgToBytes()));
        if (const char* d = std::getenv("RW_RING_SHOTS")) dir_ = d;
    }
    // The ring must be up; its band is looked for on its left edge.
    void shoot(const std::string& name) {
        const eng::FocusNavigator::Ring& ring = g_.rt().focus().ring();
        ASSERT_TRUE(ring.shown) << name;
        r_.renderNow(g_.rt());
        const int w = static_cast<int>(g_.rt().screenSize().x), h = static_cast<int>(g_.rt().screenSize().y);
        std::vector<uint8_t> px = r_.readScreen(0, 0, w, h);
        const int y = std::clamp(static_cast<int>(ring.rect.y + ring.rect.h / 2), 0, h - 1);
        int band = 0;
        for (int x = std::max(0, static_cast<int>(ring.rect.x) - 10);
             x < std::min(w, static_cast<int>(ring.rect.x) + 20); ++x) {
            const uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            const bool yellow = p[0] > 240 && p[1] > 200 && p[2] < 30, green = p[0] < 100 && p[1] > 215 && p[2] < 110;
            band += (ring.placing ? green : yellow) ? 1 : 0;
        }
        EXPECT_GE(band, 6) << name << ": the ring's band is drawn";
        if (!dir_.empty()) {
            std::filesystem::create_directories(dir_);
            std::string error;
            EXPECT_TRUE(r_.screenshot(g_.rt(), dir_ / ("ring-" + name + ".png"), error)) << error;
        }
    }

private:
    GameHarness& g_;
    render::OffscreenRenderer r_;
    std::filesystem::path dir_;
};

} // namespace testing_support
