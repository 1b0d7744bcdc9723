#include "backends/render/PngWriter.hpp"
#include "backends/render/SdlHandles.hpp"
#include "support/GameHarness.hpp"

#include <SDL_image.h>

using testing_support::TempDir;

namespace {

uint32_t rgbAt(SDL_Surface* s, int x, int y) {
    render::SurfacePtr rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

} // namespace

// What the screen showed comes back pixel for pixel, from either pixel order
// the renderers use, in a file an image reader takes.
TEST(PngWriter, WritesTheScreenPixelsAndReportsAFolderThatIsNotThere) {
    TempDir dir;
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}) {
        render::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 37, 5, 32, format));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) {
                SDL_Rect r{x, y, 1, 1};
                SDL_FillRect(s.get(), &r, SDL_MapRGBA(s->format, Uint8(x * 7), Uint8(y * 50), Uint8(x + y), 255));
            }
        std::string error;
        const auto file = dir.file("shot.png");
        ASSERT_TRUE(render::writePng(s.get(), file, error)) << error;
        render::SurfacePtr back(IMG_Load(file.string().c_str()));
        ASSERT_TRUE(back) << IMG_GetError();
        ASSERT_EQ(back->w, 37);
        ASSERT_EQ(back->h, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) ASSERT_EQ(rgbAt(back.get(), x, y), rgbAt(s.get(), x, y)) << x << "," << y;
    }
    render::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    std::string error;
    EXPECT_FALSE(render::writePng(s.get(), dir.file("missing/shot.png"), error));
    EXPECT_NE(error.find("missing/shot.png"), std::string::npos) << error;
}
