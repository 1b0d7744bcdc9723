// The art cache's keeping and dropping of rasters, and rasters made ahead on
// another target for a window's first frame.
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "backends/render/RasterAhead.hpp"
#include "shell/LoadingScene.hpp"
#include "support/GameHarness.hpp"

#include <chrono>
#include <cstring>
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
// seconds unused; big ones never go by time alone. On a software renderer a
// picture that packs small (a backdrop, mostly, but a small one too) has only
// its packed copy until SDL is to copy it (textureFor).
TEST(ArtCache, BackdropsBeyondTheLastTwoGoWhenTheNextIsMade) {
    render::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    render::ArtCache art(target.renderer(), std::filesystem::path(RW_CONTENT_DIR) / "art");
    const render::ArtCache::Entry menu = art.forSize("bg_menu", 1280, 723);
    ASSERT_TRUE(menu.packed);
    EXPECT_FALSE(menu.texture) << "drawn from its packed copy";
    EXPECT_EQ(art.textures(), 0u);
    ASSERT_TRUE(art.textureFor(menu));
    ASSERT_TRUE(art.forSize("bg_menu", 1280, 723).texture) << "kept once made";
    const render::ArtCache::Entry star = art.get("icon_star", 1);
    ASSERT_TRUE(star.packed && !star.texture) << "a small picture that packs small is kept packed too";
    ASSERT_TRUE(art.textureFor(star));
    ASSERT_TRUE(art.get("icon_star", 1).texture) << "kept once made";
    EXPECT_EQ(art.size(), 2u);
    EXPECT_EQ(art.textures(), 2u) << "the star's texture made no backdrop's go";
    ASSERT_TRUE(art.textureFor(art.forSize("bg_loading", 1280, 723))) << "both in one frame";
    EXPECT_EQ(art.size(), 3u);
    EXPECT_EQ(art.textures(), 3u);
    art.endFrame();
    ASSERT_TRUE(art.textureFor(art.forSize("bg_selection", 1280, 723)));
    EXPECT_EQ(art.size(), 4u) << "two unused backdrops stay";
    EXPECT_EQ(art.textures(), 2u) << "packed: only the star and the new backdrop hold textures";
    art.endFrame();
    const std::size_t rasterised = art.rasterised();
    const render::ArtCache::Entry loading = art.forSize("bg_loading", 1280, 723);
    ASSERT_TRUE(loading.packed && !loading.texture);
    ASSERT_TRUE(art.textureFor(loading));
    EXPECT_EQ(art.rasterised(), rasterised) << "made again from its packed copy";
    EXPECT_EQ(art.textures(), 2u) << "the selection's texture went as the loading screen's came";
    art.endFrame();
    ASSERT_TRUE(art.forSize("bg_workshop", 1280, 723).drawable());
    EXPECT_EQ(art.size(), 4u) << "the menu's, drawn longest ago, went; the loading screen's stayed";
    EXPECT_EQ(art.textures(), 1u) << "only the star";
    for (int i = 0; i < 301; ++i) art.endFrame();
    EXPECT_EQ(art.size(), 3u) << "in time the unused star goes too, not the backdrops";
}

// A big picture is packed band by band as it is drawn; its texture, made from
// the packed copy (and made again after it was dropped), has exactly the
// pixels a texture of the whole raster has, see-through pixels included.
// Backdrops pack small.
TEST(ArtCache, APackedPictureUnpacksToItsRaster) {
    const std::filesystem::path art = std::filesystem::path(RW_CONTENT_DIR) / "art";
    for (const char* name : {"bg_loading", "bg_menu", "bg_selection", "bg_workshop", "bg_horse", "panel_card"}) {
        SCOPED_TRACE(name);
        const int w = std::string(name) == "panel_card" ? 900 : 1280, h = w == 900 ? 600 : 723;
        render::SurfacePtr whole = render::rasteriseSvgFast(art / (std::string(name) + ".svg"), w, h);
        ASSERT_TRUE(whole);
        const render::RasterStore::Raster raster = render::prepareRaster(std::move(whole));
        const render::PackedRaster packed = render::packSvgFast(art / (std::string(name) + ".svg"), w, h);
        ASSERT_EQ(packed.width, w);
        ASSERT_EQ(packed.height, h);
        EXPECT_EQ(packed.opaque, raster.opaque);
        const std::vector<uint32_t> pixels = render::unpack(packed);
        std::size_t off = 0;
        for (int y = 0; y < h; ++y)
            off += std::memcmp(&pixels[static_cast<std::size_t>(y) * w],
                               static_cast<const Uint8*>(raster.pixels->pixels) + y * raster.pixels->pitch,
                               static_cast<std::size_t>(w) * 4) != 0;
        EXPECT_EQ(off, 0u) << "rows differ";
        if (std::string(name) != "panel_card") {
            EXPECT_TRUE(packed.small()) << packed.bytes() << " bytes";
        }

        render::SoftwareTarget target(64, 64);
        ASSERT_TRUE(target.ok());
        render::TexturePtr t = render::textureOf(target.renderer(), packed);
        ASSERT_TRUE(t);
        int tw = 0, th = 0;
        SDL_QueryTexture(t.get(), nullptr, nullptr, &tw, &th);
        EXPECT_EQ(tw, w);
        EXPECT_EQ(th, h);
    }
    // Rows with runs of every length, see-through pixels and a soft ring.
    render::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 7, 4, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(s);
    const Uint8 rows[4][7] = {{200, 255, 255, 255, 255, 255, 200},
                              {255, 255, 255, 255, 255, 255, 255},
                              {130, 255, 255, 9, 9, 255, 255},
                              {200, 200, 200, 255, 200, 200, 200}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<Uint8>(x < 3 ? 10 : x), p[1] = 20, p[2] = static_cast<Uint8>(y), p[3] = rows[y][x];
        }
    for (bool seeThrough : {true, false}) {
        SCOPED_TRACE(seeThrough ? "a hole inside" : "only a soft ring");
        if (!seeThrough) static_cast<Uint8*>(s->pixels)[2 * s->pitch + 3 * 4 + 3] = 255;
        if (!seeThrough) static_cast<Uint8*>(s->pixels)[2 * s->pitch + 4 * 4 + 3] = 255;
        render::PackedRaster whole, banded = render::packRows(s.get(), 0, 4);
        whole.append(std::move(banded));
        render::SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, 7, 4, 32, SDL_PIXELFORMAT_RGBA32));
        std::memcpy(copy->pixels, s->pixels, static_cast<std::size_t>(s->pitch) * 4);
        const render::RasterStore::Raster expected = render::prepareRaster(std::move(copy));
        EXPECT_EQ(whole.opaque, expected.opaque);
        const std::vector<uint32_t> pixels = render::unpack(whole);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(std::memcmp(&pixels[static_cast<std::size_t>(y) * 7],
                                  static_cast<const Uint8*>(expected.pixels->pixels) + y * expected.pixels->pitch, 28),
                      0)
                << "row " << y;
    }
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
    EXPECT_FALSE(store.take("bg_loading", 1280, 723).made()) << "the backdrop was taken";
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

namespace {
// Draws and steps the game until the loading screen has handed over to the next scene.
void drawThroughTheLoadingScreen(GameHarness& g, render::FrameRenderer& drawing) {
    for (int i = 0; i < 2000 && g.rt().scenes().activeBuildIndex() == 0; ++i) {
        drawing.draw(g.rt());
        g.frame();
    }
}
} // namespace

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
        drawThroughTheLoadingScreen(g, drawing);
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
        drawThroughTheLoadingScreen(g, drawing);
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
