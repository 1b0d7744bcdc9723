#pragma once
#include "backends/render/SdlHandles.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// A big raster (a backdrop) kept in 100-200 KB instead of 3.7 MB (at
// 1280x723): row by row, runs of one colour as the colour and a count, the
// rest as it is, in the renderers' order (ARGB8888). Backdrops are flat
// colours and gradients that change by row, so they pack twenty to forty times
// smaller; unpacking costs about as much as copying the pixels. A texture is
// made from it without a full-size raster ever existing, and made again
// after it was dropped, without rasterising.
struct PackedRaster {
    int width = 0, height = 0;
    bool opaque = true; // every pixel solid once the outermost ring is (see packRows)
    std::vector<uint32_t> words;

    std::size_t bytes() const { return words.size() * sizeof(uint32_t); }
    bool empty() const { return words.empty(); }
    // A quarter of the pixels' bytes or less: worth keeping instead of a texture.
    bool small() const { return bytes() <= static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
    // Rows packed on their own (one band each) join into the whole in order.
    void append(PackedRaster&& rows);
};

// Rows y0 .. y0 + band->h of a picture `height` rows high, from an RGBA32
// surface of the picture's width. `opaque` says whether no pixel of the
// band is see-through apart from a soft outermost ring (a backdrop scaled
// by an odd factor), which is then drawn solid, as prepareRaster does.
PackedRaster packRows(const SDL_Surface* band, int y0, int height);

// A static ARGB8888 texture of the picture (blending on, linear scaling), or
// null. `reuse`, a texture of this size and kind that is no longer drawn,
// is written over instead of making one (otherwise it is freed first).
TexturePtr textureOf(SDL_Renderer* renderer, const PackedRaster& packed, TexturePtr reuse = nullptr);

// The picture's pixels again (ARGB8888, rows of width words), as the texture has them.
std::vector<uint32_t> unpack(const PackedRaster& packed);

// Reads the pixels in order from the top left, as the texture has them, a
// number at a time; past the end, see-through black.
class PackedReader {
public:
    explicit PackedReader(const PackedRaster& p) : p_(p) {}
    void next(uint32_t* out, std::size_t n);
    // Passes over n pixels without writing them.
    void skip(std::size_t n);

private:
    // Starts the next run or stretch of pixels as they are; false at the end.
    bool open();
    const PackedRaster& p_;
    std::size_t at_ = 0;
    uint32_t left_ = 0, colour_ = 0;
    bool run_ = false;
};

} // namespace render
