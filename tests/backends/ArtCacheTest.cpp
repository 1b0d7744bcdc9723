// The art cache's keeping and dropping of rasters, and rasters made ahead on
// another target for a window's first frame.
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "backends/render/RasterAhead.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <chrono>
#include <thread>

using testing_support::GameHarness;

namespace {

std::vector<uint8_t> screen(render::FrameRenderer& drawing, eng::Runtime& rt) {
    drawing.draw(rt);
    return render::RendererCapture(drawing).readScreen(0, 0, 1280, 723);
}

} // namespace

// A backdrop goes when another is made in a frame that did not draw it,
// except the two drawn last (one is the loading screen's, which every scene
// change passes: it is rasterised once). Small pictures go after a few
// seconds unused; big ones never go by time alone.
TEST(ArtCache, BackdropsBeyondTheLastTwoGoWhenTheNextIsMade) {
    render::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    render::ArtCache art(target.renderer(), std::filesystem::path(RW_CONTENT_DIR) / "art");
    ASSERT_TRUE(art.forSize("bg_menu", 1280, 723).texture);
    ASSERT_TRUE(art.get("icon_star", 1).texture);
    ASSERT_TRUE(art.forSize("bg_loading", 1280, 723).texture) << "both in one frame";
    EXPECT_EQ(art.size(), 3u);
    art.endFrame();
    ASSERT_TRUE(art.forSize("bg_selection", 1280, 723).texture);
    EXPECT_EQ(art.size(), 4u) << "two unused backdrops stay";
    art.endFrame();
    ASSERT_TRUE(art.forSize("bg_loading", 1280, 723).texture);
    art.endFrame();
    ASSERT_TRUE(art.forSize("bg_workshop", 1280, 723).texture);
    EXPECT_EQ(art.size(), 4u) << "the menu's, drawn longest ago, went; the loading screen's stayed";
    for (int i = 0; i < 301; ++i) art.endFrame();
    EXPECT_EQ(art.size(), 3u) << "in time the unused star goes too, not the backdrops";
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

// A big picture drawn in bands (on several threads, or one band between two
// frames) is the picture drawn whole: each band in its place. The rasteriser
// steps along edges from where a band starts, so an antialiased edge pixel may
// come out a little lighter or darker; nothing else differs.
TEST(ArtCache, BandsJoinIntoThePictureDrawnWhole) {
    const std::filesystem::path file = std::filesystem::path(RW_CONTENT_DIR) / "art" / "bg_menu.svg";
    const int w = 640, h = 362;
    render::SurfacePtr whole = render::rasteriseSvg(file, w, h);
    ASSERT_TRUE(whole);
    const std::string svg = render::readSvgText(file);
    // Bytes off by more than 32 when band row y is laid on whole row y + shift.
    auto off = [&](int rows, int shift) {
        long n = 0;
        for (int y0 = 0; y0 < h; y0 += rows) {
            const int count = std::min(rows, h - y0);
            render::SurfacePtr band = render::rasteriseSvgRows(svg, w, h, y0, count);
            if (!band || band->w != w || band->h != count) return -1L;
            for (int y = 0; y < count; ++y) {
                const int row = std::clamp(y0 + y + shift, 0, h - 1);
                for (int x = 0; x < w * 4; ++x) {
                    const int a = static_cast<const Uint8*>(whole->pixels)[row * whole->pitch + x];
                    const int b = static_cast<const Uint8*>(band->pixels)[y * band->pitch + x];
                    n += std::abs(a - b) > 32;
                }
            }
        }
        return n;
    };
    for (int rows : {1, 48, 100, 362}) {
        const long aligned = off(rows, 0);
        ASSERT_GE(aligned, 0) << rows;
        EXPECT_LT(aligned, w * h * 4 / 100) << "bands of " << rows << " rows";
        EXPECT_GT(off(rows, 1), aligned * 2) << "a band a row out of place shows";
    }
    EXPECT_FALSE(render::rasteriseSvgRows("not a picture", w, h, 0, 10));
}

// While the loading screen fills its bar, the pictures of the scene after it
// are made (on a thread, or a slice between each two frames where there are
// no threads); that scene's first frame takes them and rasterises nothing
// itself. A scene that comes unannounced is drawn as before, from scratch.
TEST(ArtCache, TheNextScenesPicturesAreMadeWhileTheLoadingScreenShows) {
    for (auto mode : {render::RasterAhead::Mode::Thread, render::RasterAhead::Mode::Slices}) {
        SCOPED_TRACE(mode == render::RasterAhead::Mode::Thread ? "thread" : "slices");
        testing_support::TempDir dir;
        GameHarness g(dir.file("settings.json"));
        g.launch();
        render::SoftwareTarget target(1280, 723);
        ASSERT_TRUE(target.ok());
        render::FrameRenderer drawing(target.renderer(), RW_CONTENT_DIR);
        drawing.setAheadMode(mode);
        for (int i = 0; i < 2000 && g.rt().scenes().activeBuildIndex() == 0; ++i) {
            drawing.draw(g.rt());
            g.frame();
        }
        ASSERT_EQ(g.rt().scenes().activeBuildIndex(), 1);
        const std::size_t made = drawing.art().rasterised();
        const auto first = screen(drawing, g.rt());
        EXPECT_EQ(drawing.art().rasterised(), made) << "the menu's first frame found its pictures made";

        // The same frame drawn from scratch: the same picture.
        render::SoftwareTarget other(1280, 723);
        render::FrameRenderer plain(other.renderer(), RW_CONTENT_DIR);
        const auto scratch = screen(plain, g.rt());
        ASSERT_EQ(first.size(), scratch.size());
        std::size_t off = 0;
        for (std::size_t i = 0; i < first.size(); ++i) off += std::abs(first[i] - scratch[i]) > 32;
        EXPECT_LT(off, first.size() / 100);

        g.rt().scenes().loadNow(2); // unannounced
        const std::size_t before = drawing.art().rasterised();
        screen(drawing, g.rt());
        EXPECT_GT(drawing.art().rasterised(), before) << "nothing was made for it";
    }
}

// What the next scene's file has switched off (the grinder's next machine,
// a popup) is made too, after what its first frame needs, and kept while the
// scene lasts: switched on, it is drawn without a raster of its own.
TEST(ArtCache, WhatTheNextSceneShowsLaterIsMadeAheadToo) {
    for (auto mode : {render::RasterAhead::Mode::Thread, render::RasterAhead::Mode::Slices}) {
        SCOPED_TRACE(mode == render::RasterAhead::Mode::Thread ? "thread" : "slices");
        testing_support::TempDir dir;
        GameHarness g(dir.file("settings.json"));
        LoadingScene::sceneIndex = 3; // the grinder, whose steps wait switched off
        g.launch();
        render::SoftwareTarget target(1280, 723);
        ASSERT_TRUE(target.ok());
        render::FrameRenderer drawing(target.renderer(), RW_CONTENT_DIR);
        drawing.setAheadMode(mode);
        for (int i = 0; i < 2000 && g.rt().scenes().activeBuildIndex() == 0; ++i) {
            drawing.draw(g.rt());
            g.frame();
        }
        ASSERT_EQ(g.rt().scenes().activeBuildIndex(), 3);
        // The scene's frames (its game held still), while the rest is made on the thread or in slices.
        for (int i = 0; i < 200; ++i) {
            drawing.draw(g.rt());
            if (mode == render::RasterAhead::Mode::Thread) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // What its file has switched off (what scripts make, and the popups kept across scenes, are not listed).
        std::vector<std::string> paths;
        g.rt().scenes().read(3)->visit([&](eng::GameObject& o) {
            if (o.activeSelf()) return;
            std::string path = o.name;
            for (const eng::GameObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
            paths.push_back(path);
        });
        ASSERT_GT(paths.size(), 3u);
        for (const std::string& path : paths)
            if (eng::GameObject* o = g.rt().scenes().activeScene()->findPath(path)) o->setActive(true);
        const std::size_t made = drawing.art().rasterised();
        screen(drawing, g.rt());
        EXPECT_EQ(drawing.art().rasterised(), made) << "what was switched off had its pictures made";
    }
}
