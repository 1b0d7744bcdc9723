#include "backends/render/PngWriter.hpp"
#include "backends/render/SdlHandles.hpp"
#include "support/GameHarness.hpp"

#include <SDL_image.h>

using testing_support::TempDir;

// What the screen showed comes back pixel for pixel, from either pixel order
// the renderers use, in a file an image reader takes: a picture small enough
// for one band of rows and one tall enough to be compressed in several.
TEST(PngWriter, WritesTheScreenPixelsAndReportsAFolderThatIsNotThere) {
    TempDir dir;
    const std::pair<int, int> sizes[] = {{37, 5}, {301, 723}};
    for (auto [w, h] : sizes)
        for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}) {
            render::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    SDL_Rect r{x, y, 1, 1};
                    SDL_FillRect(s.get(), &r, SDL_MapRGBA(s->format, Uint8(x * 7), Uint8(y * 50), Uint8(x ^ y), 255));
                }
            std::string error;
            const auto file = dir.file("shot.png");
            ASSERT_TRUE(render::writePng(s.get(), file, error)) << error;
            render::SurfacePtr back(IMG_Load(file.string().c_str()));
            ASSERT_TRUE(back) << IMG_GetError();
            ASSERT_EQ(back->w, w);
            ASSERT_EQ(back->h, h);
            render::SurfacePtr a(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_RGBA32, 0)),
                b(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const auto* p = static_cast<const uint8_t*>(a->pixels) + y * a->pitch + x * 4;
                    const auto* q = static_cast<const uint8_t*>(b->pixels) + y * b->pitch + x * 4;
                    ASSERT_TRUE(p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
                        << w << "x" << h << " at " << x << "," << y;
                }
        }
    render::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    std::string error;
    EXPECT_FALSE(render::writePng(s.get(), dir.file("missing/shot.png"), error));
    EXPECT_NE(error.find("missing/shot.png"), std::string::npos) << error;
}
