#pragma once
#include "backends/render/PackedRaster.hpp"
#include "backends/render/SdlHandles.hpp"
#include "engine/ArtImages.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// RW_NO_THREADS (a build without threads, as the web's is): pictures made
// ahead are made in slices between frames instead of on a thread.
#if !defined(RW_NO_THREADS) && defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define RW_NO_THREADS 1
#endif

namespace render {

// The size an SVG was drawn for (its width and height; 100 px per world
// unit); {0, 0} when the file cannot be read.
std::pair<int, int> svgNaturalSize(const std::filesystem::path& file);

// The SVG rasterised at exactly width x height (RGBA32, top row first), or
// null with SDL's error set. Needs no video driver.
SurfacePtr rasteriseSvg(const std::filesystem::path& file, int width, int height);

// The SVG text of a file (empty when it cannot be read), and rows y0 ..
// y0 + rows - 1 of it rasterised at width x height, as rasteriseSvg would draw
// them: a big picture is drawn in bands on several threads, or one band
// between two frames where there are no threads.
std::string readSvgText(const std::filesystem::path& file);
SurfacePtr rasteriseSvgRows(const std::string& svg, int width, int height, int y0, int rows);
// rasteriseSvg, with a big picture drawn in bands on up to four threads.
SurfacePtr rasteriseSvgFast(const std::filesystem::path& file, int width, int height);
// The same picture packed, band by band as the bands are drawn (so no
// full-size raster is ever held); empty when it cannot be drawn.
PackedRaster packSvgFast(const std::filesystem::path& file, int width, int height);

// The same drawing as readable bytes, for the engine's pictures in memory
// (the scrub canvas reads and writes them). Both backends and tests install it.
eng::ArtImages::Rasterise svgToBytes();

// A raster more than this many pixels is big (a backdrop).
inline constexpr int kBigRasterPixels = 512 * 512;

// A picture to rasterise: its name in content/art and its size.
struct RasterJob {
    std::string name;
    int width = 0, height = 0;
    friend bool operator==(const RasterJob&, const RasterJob&) = default;
};

// Rasters made ahead of the frame that needs them, on another thread: a window
// draws its first frame on a software target while its own renderer starts,
// and the window's art cache then takes the rasters instead of making them.
class RasterStore {
public:
    struct Raster {
        SurfacePtr pixels; // ARGB8888 order (whatever the surface says), ready for a texture
        bool opaque = false;
        PackedRaster packed; // a big picture: instead of pixels
        bool made() const { return pixels || !packed.empty(); }
    };
    void put(std::string_view name, int width, int height, Raster raster);
    // The raster of `name` at that size, or none; it leaves the store.
    Raster take(std::string_view name, int width, int height);
    void clear();

private:
    std::mutex mutex_;
    std::map<std::tuple<std::string, int, int>, Raster> rasters_;
};

// An RGBA32 raster put in the renderers' order, and whether it may be copied
// without blending.
RasterStore::Raster prepareRaster(SurfacePtr surface);
// A small raster as it waits in a store: packed when that makes it a quarter
// of its size or less (what a scene shows later can wait there for a while).
RasterStore::Raster storedRaster(SurfacePtr surface);
// The picture as it goes into a texture (`stored`: into a store): packed when it is big.
RasterStore::Raster rasterFor(const std::filesystem::path& file, int width, int height, bool stored = false);

// Pictures of content/art as textures of one renderer, rasterised at the
// size they are drawn at. Sizes go up in steps of about 9 %, so a picture
// that grows or shrinks in a tween is drawn again only a few times; entries
// not used for a while are dropped (a resize leaves old sizes behind). A big
// one (a backdrop) is kept packed besides its texture; when another big one
// is made in a frame that did not draw it, its texture goes and the packed
// copy stays for the two drawn last (one is the loading screen's, which every
// scene change passes: it is rasterised once per size, and its texture is
// made again from the copy in about a millisecond). A big picture that does
// not pack small keeps its texture instead. On SDL's software renderer, which
// keeps a texture as a full surface of its own, a picture that packs small
// (a backdrop, most pictures) gets no texture at all: it is unpacked into the
// target as drawn, a row at a time, and stretched as it is where it is drawn
// at another size than its raster's (the 9 % steps).
class ArtCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr; // null: the picture could not be drawn
        int width = 0, height = 0;      // raster size
        float scale = 0;                // raster pixels per art pixel
        bool opaque = false;            // no see-through pixel: may be copied without blending
        // On a software renderer, the texture's own pixels (ARGB8888), which
        // the frame copies itself where SDL would copy them unchanged.
        const Uint8* pixels = nullptr;
        int pitch = 0;
        // On a software renderer, a picture may have only its packed copy
        // (null texture), which the frame unpacks straight into the target;
        // textureFor() makes the texture when the copy cannot be done so
        // (flipped, turned, a particle).
        const PackedRaster* packed = nullptr;
        // Text kept as its alpha alone (TextCache::Entry::coverage), drawn as such a picture in white.
        const Uint8* coverage = nullptr;
        bool drawable() const { return texture || packed || coverage; }
    };

    ArtCache(SDL_Renderer* renderer, std::filesystem::path artDir);
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // Art pixels of a picture at its natural size; {0, 0} when it is missing.
    std::pair<int, int> naturalSize(std::string_view name);
    // A raster with at least `scale` raster pixels per art pixel.
    Entry get(std::string_view name, float scale);
    // A picture drawn big and unturned (a backdrop) is rasterised at exactly
    // its drawn size, so it is copied rather than stretched (beyond the
    // largest texture side: the largest raster, stretched).
    Entry forSize(std::string_view name, float width, float height);
    // The texture of an entry that has only its packed copy (made and kept
    // until the picture goes); the entry's own texture otherwise.
    SDL_Texture* textureFor(const Entry& entry);
    // Call once per drawn frame: forgets rasters unused for a few seconds.
    void endFrame();
    std::size_t size() const;
    // Entries holding a texture now (a kept backdrop may hold only its packed copy).
    std::size_t textures() const;
    // Pictures this cache rasterised itself (not taken from a store), so far.
    std::size_t rasterised() const { return rasterised_; }

    // Rasters made from now on go into `store` instead of becoming textures
    // (nothing is drawn with them); null stops that.
    void fillStore(RasterStore* store) { fill_ = store; }
    // Rasters are taken from `store` when it has them; null stops that.
    void useStore(RasterStore* store) { use_ = store; }
    // Rasters asked for from now on that the cache lacks are only listed in
    // `jobs` (nothing is drawn with them); null stops that.
    void listInto(std::vector<RasterJob>* jobs) { list_ = jobs; }

private:
    struct Slot {
        TexturePtr texture;
        Entry entry;
        long lastUsed = 0;
        PackedRaster packed; // big and packing small: the texture can be made again from this
    };
    SDL_Renderer* renderer_;
    bool software_ = false; // textures whose pixels can be read (see Entry::pixels)
    std::filesystem::path artDir_;
    // Looked up by name without making a string: drawing asks every frame for every sprite.
    std::map<std::string, std::pair<int, int>, std::less<>> natural_;
    const std::pair<const std::string, std::pair<int, int>>* lastNatural_ = nullptr;
    // `packedOnly`: on a software renderer a big picture that packs small
    // gets no texture (forSize()).
    Entry make(std::string_view name, int width, int height, int naturalWidth, std::pair<int, int> key,
               bool packedOnly);
    void describe(Slot& slot, int width, int height, int naturalWidth, bool opaque) const;
    void upload(Slot& slot, const RasterStore::Raster& raster, int naturalWidth);
    // Per name: (step, 0) for rasters by scale, (-width, height) for exact sizes.
    std::map<std::string, std::map<std::pair<int, int>, Slot>, std::less<>> textures_;
    long frame_ = 0;
    RasterStore* fill_ = nullptr;
    RasterStore* use_ = nullptr;
    std::vector<RasterJob>* list_ = nullptr;
    std::size_t rasterised_ = 0;
    // The raster asked for last: a frame asks for one picture many times in
    // a row (a level's many pieces), and then no map is searched. Forgotten
    // whenever a raster goes.
    struct Last {
        const std::string* name = nullptr; // a key of textures_
        std::pair<int, int> key;
        float scale = -1; // what get() was asked for; -1 after forSize()
        Slot* slot = nullptr;
    } last_;
    void dropBigUnused();
};

} // namespace render
