// The art cache's keeping and dropping of rasters, and rasters made ahead on
// another target for a window's first frame.
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "backends/render/RasterAhead.hpp"
#include "support/GameHarness.hpp"

#include <thread>

using testing_support::GameHarness;

namespace {

std::vector<uint8_t> screen(render::FrameRenderer& drawing, eng::Runtime& rt) {
    drawing.draw(rt);
    return render::RendererCapture(drawing).readScreen(0, 0, 1280, 723);
}

} // namespace

// Two backdrops are never held at once: a big raster is dropped when another
// is made in a frame that did not draw it. Pictures drawn together stay, and
// small ones stay for a few seconds as before.
TEST(ArtCache, ABackdropGoesWhenTheNextIsMade) {
    render::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    render::ArtCache art(target.renderer(), std::filesystem::path(RW_CONTENT_DIR) / "art");
    ASSERT_TRUE(art.forSize("bg_menu", 1280, 723).texture);
    ASSERT_TRUE(art.get("icon_star", 1).texture);
    ASSERT_TRUE(art.forSize("bg_loading", 1280, 723).texture) << "both in one frame";
    EXPECT_EQ(art.size(), 3u);
    art.endFrame();
    ASSERT_TRUE(art.forSize("bg_loading", 1280, 723).texture);
    EXPECT_EQ(art.size(), 3u) << "nothing new made: the menu's backdrop waits";
    art.endFrame();
    ASSERT_TRUE(art.forSize("bg_selection", 1280, 723).texture);
    EXPECT_EQ(art.size(), 2u) << "the backdrops this frame did not draw went, the star stayed";
    for (int i = 0; i < 301; ++i) art.endFrame();
    EXPECT_EQ(art.size(), 0u) << "in time the unused small ones go too";
}

// The loading screen drawn with its pictures made ahead on another thread (as
// the window starts) looks exactly like one drawn from scratch, and every
// picture it needed was taken from the store.
TEST(ArtCache, RastersMadeAheadDrawTheSameFrame) {
    GameHarness g;
    g.startAt(0);
    render::RasterStore store;
    std::thread ahead([&] { render::rasteriseAhead(g.rt(), 1280, 723, RW_CONTENT_DIR, store); });
    ahead.join();

    render::SoftwareTarget a(1280, 723), b(1280, 723);
    ASSERT_TRUE(a.ok() && b.ok());
    render::FrameRenderer plain(a.renderer(), RW_CONTENT_DIR), early(b.renderer(), RW_CONTENT_DIR);
    early.art().useStore(&store);
    const auto fromScratch = screen(plain, g.rt());
    const auto withStore = screen(early, g.rt());
    EXPECT_TRUE(fromScratch == withStore);
    EXPECT_FALSE(store.take("bg_loading", 1280, 723).pixels) << "the backdrop was taken";
    EXPECT_GT(early.art().size(), 2u);
}
