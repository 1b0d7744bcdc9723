// The game's own copy of a picture into a software target must leave the
// very bytes SDL's copy leaves: a table of copies against SDL's, then whole
// frames of the game drawn both ways.
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "backends/render/SoftwareBlit.hpp"
#include "engine/Sprite.hpp"
#include "support/GameHarness.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

// A surface of one format with SDL's software renderer on it.
struct Target {
    Target(int w, int h, Uint32 format) : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        auto* p = static_cast<Uint8*>(surface->pixels);
        for (int i = 0; i < surface->pitch * h; ++i) p[i] = static_cast<Uint8>(i * 37 + i / 7);
    }
    std::vector<Uint8> bytes() const {
        auto* p = static_cast<const Uint8*>(surface->pixels);
        return {p, p + surface->pitch * surface->h};
    }
    render::SurfacePtr surface;
    render::RendererPtr renderer;
};

// Pixels of every kind a picture has: see-through, opaque and between, with
// colours that make SDL's rounding show; every other row in runs of five alike
// (a packed picture keeps those as runs).
std::vector<Uint32> picturePixels(int w, int h, bool opaque) {
    std::vector<Uint32> px(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::size_t x = i % static_cast<std::size_t>(w), j = i / static_cast<std::size_t>(w) % 2 ? i - x % 5 : i;
        const Uint32 k = static_cast<Uint32>(j) * 2654435761u;
        const Uint32 alphas[] = {0, 255, 1, 254, 128, k >> 24};
        const Uint32 a = opaque ? 255 : alphas[j % 6];
        px[i] = a << 24 | (k & 0xffffff);
    }
    return px;
}

struct Copy {
    const char* what;
    SDL_Rect src, dst;
    SDL_Color color;
    bool opaque;               // the picture has no see-through pixel, so it is copied unblended
    SDL_Rect clip{0, 0, 0, 0}; // none when empty
};

constexpr int kW = 37, kH = 23; // the target
constexpr int kPw = 19, kPh = 15;

std::vector<Copy> copyTable() {
    const SDL_Color white{255, 255, 255, 255}, tint{200, 100, 50, 255}, faded{255, 255, 255, 128},
        both{10, 200, 255, 77};
    return {
        {"inside", {0, 0, kPw, kPh}, {5, 4, kPw, kPh}, white, false},
        {"tinted", {0, 0, kPw, kPh}, {5, 4, kPw, kPh}, tint, false},
        {"faded", {0, 0, kPw, kPh}, {5, 4, kPw, kPh}, faded, false},
        {"tinted and faded", {0, 0, kPw, kPh}, {5, 4, kPw, kPh}, both, false},
        {"opaque", {0, 0, kPw, kPh}, {5, 4, kPw, kPh}, white, true},
        {"opaque, faded", {0, 0, kPw, kPh}, {5, 4, kPw, kPh}, faded, true},
        {"cut at the left", {0, 0, kPw, kPh}, {-7, 4, kPw, kPh}, white, false},
        {"cut at the right", {0, 0, kPw, kPh}, {kW - 6, 4, kPw, kPh}, both, false},
        {"cut at the top", {0, 0, kPw, kPh}, {3, -9, kPw, kPh}, white, true},
        {"cut at the bottom", {0, 0, kPw, kPh}, {3, kH - 2, kPw, kPh}, faded, false},
        {"cut at every edge", {0, 0, kPw, kPh}, {-3, -2, kPw, kPh}, white, false},
        {"off the target", {0, 0, kPw, kPh}, {kW + 1, 2, kPw, kPh}, white, false},
        {"one pixel", {4, 6, 1, 1}, {10, 10, 1, 1}, white, false},
        {"one pixel, tinted", {5, 6, 1, 1}, {0, 0, 1, 1}, both, false},
        {"odd width, part of the picture", {2, 3, 13, 7}, {9, 1, 13, 7}, white, false},
        {"seven wide", {1, 0, 7, 5}, {30, 18, 7, 5}, white, false},
        {"in a clip", {0, 0, kPw, kPh}, {5, 4, kPw, kPh}, white, false, {8, 6, 11, 5}},
        {"in a clip, tinted", {0, 0, kPw, kPh}, {2, 1, kPw, kPh}, tint, false, {0, 3, 9, 30}},
        {"outside the clip", {0, 0, kPw, kPh}, {20, 4, kPw, kPh}, white, false, {0, 0, 10, 10}},
    };
}

// SDL's copy of a streaming ARGB8888 texture of `px` onto a target of `format`.
Target copiedBySdl(const std::vector<Uint32>& px, const Copy& c, Uint32 format, bool blend) {
    Target t(kW, kH, format);
    render::TexturePtr tex(
        SDL_CreateTexture(t.renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPw, kPh));
    SDL_UpdateTexture(tex.get(), nullptr, px.data(), kPw * 4);
    SDL_SetTextureBlendMode(tex.get(), blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex.get(), c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(tex.get(), c.color.a);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear); // as the game's pictures (a scaled copy)
    SDL_RenderSetClipRect(t.renderer.get(), c.clip.w > 0 ? &c.clip : nullptr);
    SDL_RenderCopy(t.renderer.get(), tex.get(), &c.src, &c.dst);
    SDL_RenderFlush(t.renderer.get());
    return t;
}

render::BlitTarget targetOf(const Target& t, const Copy& c) {
    render::BlitTarget target{static_cast<Uint8*>(t.surface->pixels),
                              t.surface->pitch,
                              t.surface->format->format == SDL_PIXELFORMAT_ARGB8888,
                              {0, 0, kW, kH}};
    if (c.clip.w > 0) SDL_IntersectRect(&target.clip, &c.clip, &target.clip);
    return target;
}

// Bytes that differ between two targets; the first one named on failure.
::testing::AssertionResult sameBytes(const Target& sdl, const Target& ours) {
    const std::vector<Uint8> a = sdl.bytes(), b = ours.bytes();
    std::size_t differ = 0, first = a.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) ++differ, first = std::min(first, i);
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " bytes differ, the first at byte " << first << " (pixel "
                                         << first / 4 % kW << ", " << first / ours.surface->pitch << "): SDL "
                                         << int(a[first]) << ", ours " << int(b[first]);
}

// Each vector path the copies may take on this machine, in turn; the widest again after.
struct EachPath {
    ~EachPath() { render::useSimdPath(eng::fastestSimdPath()); }
    std::vector<eng::SimdPath> paths() const {
        std::vector<eng::SimdPath> all;
        for (eng::SimdPath p : {eng::SimdPath::Words, eng::SimdPath::Sse2, eng::SimdPath::Avx2, eng::SimdPath::Avx512})
            if (eng::hasSimdPath(p)) all.push_back(p);
        return all;
    }
};

// Each copy on every vector path and both target formats, in turn, named on
// failure: `check(copy, format, pixels, blend)`.
template <class Check> void forEveryPathAndFormat(const std::vector<Copy>& copies, Check check) {
    EachPath each;
    for (eng::SimdPath path : each.paths())
        for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
            for (const Copy& c : copies) {
                render::useSimdPath(path);
                SCOPED_TRACE(std::string(c.what) + (format == SDL_PIXELFORMAT_ARGB8888 ? " (ARGB)" : " (RGB)") +
                             " on " + eng::simdPathName(path));
                check(c, format, picturePixels(kPw, kPh, c.opaque), !(c.opaque && c.color.a == 255));
            }
}

// The picture packed, as a picture kept without its texture is.
render::PackedRaster packedOf(const std::vector<Uint32>& px, int w) {
    const int h = static_cast<int>(px.size()) / w;
    render::SurfacePtr rgba(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int i = 0; i < w * h; ++i) {
        const Uint32 p = px[static_cast<std::size_t>(i)];
        Uint8* to = static_cast<Uint8*>(rgba->pixels) + (i / w) * rgba->pitch + (i % w) * 4;
        to[0] = static_cast<Uint8>(p >> 16), to[1] = static_cast<Uint8>(p >> 8), to[2] = static_cast<Uint8>(p);
        to[3] = static_cast<Uint8>(p >> 24);
    }
    render::PackedRaster packed = render::packRows(rgba.get(), 0, h);
    EXPECT_EQ(render::unpack(packed), px);
    return packed;
}

} // namespace

TEST(SoftwareBlit, CopiesLeaveTheBytesSdlsCopiesLeave) {
    forEveryPathAndFormat(copyTable(), [](const Copy& c, Uint32 format, const std::vector<Uint32>& px, bool blend) {
        const Target bySdl = copiedBySdl(px, c, format, blend);
        Target ours(kW, kH, format), fromPacked(kW, kH, format);
        const render::BlitSource picture{reinterpret_cast<const Uint8*>(px.data()), kPw * 4, kPw, kPh};
        ASSERT_TRUE(render::blitPicture(targetOf(ours, c), picture, c.src, c.dst, c.color, blend));
        EXPECT_TRUE(sameBytes(bySdl, ours)) << "from the pixels";
        // The same picture packed, as a backdrop is kept: copied from the packed rows.
        const render::PackedRaster packed = packedOf(px, kPw);
        ASSERT_TRUE(render::blitPacked(targetOf(fromPacked, c), packed, c.src, c.dst, c.color, blend));
        EXPECT_TRUE(sameBytes(bySdl, fromPacked)) << "from the packed copy";
    });
}

// A dim blends each byte to (c * a + d * (255 - a)) / 255 rounded, on every
// vector path alike: every target byte under every alpha, rows of every
// length up to a few vectors' (what is left after the vectors included), and
// nothing outside the rectangle.
TEST(SoftwareBlit, ADimBlendsEveryByteAlikeOnEveryPath) {
    EachPath each;
    constexpr int kPitch = 40 * 4, kRows = 80;
    for (eng::SimdPath path : each.paths()) {
        render::useSimdPath(path);
        for (const SDL_Color c : {SDL_Color{29, 36, 64, 176}, SDL_Color{255, 0, 128, 1}, SDL_Color{0, 255, 7, 254},
                                  SDL_Color{200, 100, 50, 0}, SDL_Color{9, 99, 199, 255}}) {
            SCOPED_TRACE(std::string(eng::simdPathName(path)) + ", alpha " + std::to_string(c.a));
            std::vector<Uint8> px(kPitch * kRows);
            for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<Uint8>(i * 37 + i / 7);
            const std::vector<Uint8> was = px;
            // Rows of 1 to 37 pixels from column 1, so that vectors start off their alignment.
            for (int y = 0; y < kRows; ++y) render::blendSolid(px.data() + y * kPitch + 4, kPitch, 1 + y % 37, 1, c);
            const int colour[4] = {c.b, c.g, c.r, 255};
            for (std::size_t i = 0; i < px.size(); ++i) {
                const int x = static_cast<int>(i % kPitch) / 4, y = static_cast<int>(i / kPitch);
                if (x < 1 || x >= 2 + y % 37) {
                    ASSERT_EQ(px[i], was[i]) << "outside, at " << x << ", " << y;
                    continue;
                }
                const int sum = colour[i % 4] * c.a + was[i] * (255 - c.a);
                ASSERT_EQ(px[i], (2 * sum + 255) / 510) << "byte " << i % 4 << " of " << x << ", " << y;
            }
        }
    }
}

// A scaled copy, which SDL makes through temporary surfaces, stretched and
// copied by the game leaves SDL's bytes too; one the clip cuts within the
// target is left to SDL.
TEST(SoftwareBlit, ScaledCopiesLeaveTheBytesSdlsCopiesLeave) {
    const SDL_Color white{255, 255, 255, 255}, tint{200, 100, 50, 255}, faded{255, 255, 255, 128},
        both{10, 200, 255, 77};
    const SDL_Rect whole{0, 0, kPw, kPh};
    const std::vector<Copy> copies = {
        {"stretched", whole, {5, 4, 25, 11}, white, false},
        {"tinted and faded", whole, {2, 1, 31, 20}, both, false},
        {"opaque", whole, {1, 2, 28, 19}, white, true},
        {"opaque, tinted", whole, {1, 2, 28, 19}, tint, true},
        {"part of the picture", {2, 3, 13, 7}, {3, 2, 20, 12}, faded, false},
        {"shrunk to a pixel", whole, {3, 3, 1, 1}, white, false},
        {"wider only", whole, {3, 3, kPw + 3, kPh}, white, false},
        {"across the left edge", whole, {-6, 3, 30, 18}, tint, false},
        {"across every edge", {1, 1, 17, 13}, {-4, -3, 45, 30}, white, false},
        {"across the edge, opaque", whole, {20, 10, 24, 20}, white, true},
        {"across the edge, in a clip", whole, {-5, 2, 24, 20}, both, false, {0, 0, 20, 15}},
        {"outside the clip", whole, {20, 4, 12, 9}, white, false, {0, 0, 10, 10}},
        {"cut by the clip within the target", whole, {5, 4, 25, 11}, white, false, {0, 0, 12, 30}},
    };
    forEveryPathAndFormat(copies, [](const Copy& c, Uint32 format, const std::vector<Uint32>& px, bool blend) {
        const Target bySdl = copiedBySdl(px, c, format, blend);
        Target ours(kW, kH, format);
        const render::BlitSource picture{reinterpret_cast<const Uint8*>(px.data()), kPw * 4, kPw, kPh};
        const bool left = c.what == std::string("cut by the clip within the target");
        ASSERT_EQ(
            render::stretchPicture(ours.surface.get(), targetOf(ours, c).clip, picture, c.src, c.dst, c.color, blend),
            !left);
        if (left) return;
        EXPECT_TRUE(sameBytes(bySdl, ours)) << "from the pixels";
        // A picture kept packed is stretched from its rows as they are unpacked.
        const bool unblendedTint = !blend && (c.color.r & c.color.g & c.color.b & c.color.a) != 255;
        Target fromPacked(kW, kH, format);
        ASSERT_EQ(render::stretchPacked(fromPacked.surface.get(), targetOf(fromPacked, c).clip, packedOf(px, kPw),
                                        c.src, c.dst, c.color, blend),
                  !unblendedTint);
        if (!unblendedTint) {
            EXPECT_TRUE(sameBytes(bySdl, fromPacked)) << "from the packed copy";
        }
    });
}

// The stretch a row at a time leaves the bytes of SDL's own stretch of the
// whole part for sizes up and down by every factor a picture is drawn at.
TEST(SoftwareBlit, StretchedRowsAreSdlsStretch) {
    ASSERT_TRUE(render::rowStretchIsSdls()); // x86-64 here: SDL's SSE2 stretch
    const std::vector<Uint32> px = picturePixels(kPw, kPh, false);
    const render::PackedRaster packed = packedOf(px, kPw);
    for (int dw : {1, 2, 9, 17, 18, 20, 21, 40, 61})
        for (int dh : {1, 3, 14, 16, 29}) {
            SCOPED_TRACE(std::to_string(dw) + "x" + std::to_string(dh));
            const SDL_Rect src{1, 2, kPw - 3, kPh - 2}, dst{0, 0, dw, dh};
            render::SurfacePtr from(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(px.data()), kPw, kPh, 32,
                                                                       kPw * 4, SDL_PIXELFORMAT_ARGB8888));
            render::SurfacePtr sdl(SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888));
            render::SurfacePtr ours(SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888));
            ASSERT_EQ(SDL_SoftStretchLinear(from.get(), &src, sdl.get(), nullptr), 0);
            SDL_FillRect(ours.get(), nullptr, 0x12345678);
            // Copied unblended, the stretched pixels land as they are.
            ASSERT_TRUE(render::stretchPacked(ours.get(), dst, packed, src, dst, {255, 255, 255, 255}, false));
            for (int y = 0; y < dh; ++y)
                ASSERT_EQ(std::memcmp(static_cast<Uint8*>(sdl->pixels) + y * sdl->pitch,
                                      static_cast<Uint8*>(ours->pixels) + y * ours->pitch,
                                      static_cast<std::size_t>(dw) * 4),
                          0)
                    << "row " << y;
        }
}

// Text kept as its alpha alone leaves the bytes a copy of its white texture leaves.
TEST(SoftwareBlit, TextKeptAsAlphaLeavesTheBytesOfItsTexture) {
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
        for (const Copy& c : copyTable()) {
            if (c.opaque) continue; // text is blended
            SCOPED_TRACE(std::string(c.what) + (format == SDL_PIXELFORMAT_ARGB8888 ? " (ARGB)" : " (RGB)"));
            std::vector<Uint32> px = picturePixels(kPw, kPh, false);
            std::vector<Uint8> alpha(px.size());
            for (std::size_t i = 0; i < px.size(); ++i) alpha[i] = static_cast<Uint8>(px[i] >> 24), px[i] |= 0xFFFFFFu;
            const Target bySdl = copiedBySdl(px, c, format, true);
            Target ours(kW, kH, format);
            ASSERT_TRUE(render::blitCoverage(targetOf(ours, c), {alpha.data(), kPw, kPw, kPh}, c.src, c.dst, c.color));
            EXPECT_TRUE(sameBytes(bySdl, ours));
        }
}

namespace {

// Draws the runtime's frame on a software target, copying pictures itself or not.
std::vector<Uint8> frameBytes(eng::Runtime& rt, bool own, std::size_t* copied = nullptr) {
    const int w = static_cast<int>(rt.screenSize().x), h = static_cast<int>(rt.screenSize().y);
    render::SoftwareTarget target(w, h);
    render::FrameRenderer drawing(target.renderer(), RW_CONTENT_DIR);
    drawing.setOwnBlits(own);
    drawing.draw(rt);
    SDL_RenderFlush(target.renderer());
    if (copied) *copied = drawing.ownBlitCount();
    auto* p = static_cast<const Uint8*>(target.surface()->pixels);
    return {p, p + target.surface()->pitch * h};
}

std::size_t differingBytes(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

} // namespace

// Every scene of the game, and sprites of every sort at the target's edges,
// look the same to the byte whether SDL copies the pictures or the game does.
TEST(SoftwareBlit, FramesLookTheSameAsWhenSdlCopiesEveryPicture) {
    {
        GameHarness g;
        ASSERT_EQ(g.rt().scenes().loadBuildList(), "");
        const int scenes = static_cast<int>(g.rt().scenes().buildList().size());
        ASSERT_GE(scenes, 3);
        for (int i = 0; i < scenes; ++i) {
            SCOPED_TRACE("build index " + std::to_string(i));
            g.startAt(i);
            g.frames(40); // past the scene's own first moves
            std::size_t copied = 0;
            const std::vector<Uint8> own = frameBytes(g.rt(), true, &copied);
            EXPECT_GT(copied, 0u);
            EXPECT_EQ(differingBytes(own, frameBytes(g.rt(), false)), 0u);
        }
    }
    GameHarness g;
    TempDir dir;
    std::filesystem::path file = dir.file("edges");
    std::ofstream(file.string() + ".json") << R"({"format": 1, "objects": [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "background": "#336699"}]}, )"
                                           << R"({"name": "Back", "components": [{"type": "SpriteRenderer",
            "sprite": "icon_star", "size": [30, 20], "sortingOrder": -1}]})"
                                           << "]}";
    g.rt().scenes().setBuildList({file.string()});
    g.startAt(0);
    g.frame();
    struct Piece {
        float x, y, size;
        eng::Color color;
        bool flip = false;
    };
    const std::vector<Piece> pieces = {
        {-8.85f, 0, 0.5f, {1, 1, 1, 1}},
        {8.8f, 1, 0.5f, {1, 0.5f, 0.2f, 1}},
        {0, 4.9f, 0.7f, {1, 1, 1, 0.5f}},
        {1, -4.95f, 0.3f, {0.1f, 0.8f, 1, 0.3f}},
        {-8.9f, 5, 0.4f, {1, 1, 1, 1}},
        {2, 0, 0.21f, {1, 1, 1, 1}, true},
        {3, 0, 0.033f, {1, 1, 1, 1}},
        {-2, 1, 1.3f, {1, 1, 1, 1}},
        {-2.2f, 1.1f, 1.3f, {0.5f, 0.5f, 0.5f, 1}},
        {-2.1f, 1, 0.11f, {1, 1, 1, 0.01f}},
    };
    for (const Piece& p : pieces) {
        eng::GameObject* o = g.spawn("Piece");
        o->localPosition = {p.x, p.y, 0};
        auto* s = o->addComponent<eng::SpriteRenderer>();
        s->sprite = "icon_star", s->size = {p.size, p.size}, s->color = p.color, s->flipX = p.flip;
    }
    g.frame();
    std::size_t copied = 0;
    const std::vector<Uint8> own = frameBytes(g.rt(), true, &copied);
    EXPECT_GE(copied, 5u);
    EXPECT_EQ(differingBytes(own, frameBytes(g.rt(), false)), 0u);
}
