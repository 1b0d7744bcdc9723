/*
 * Turns SVG files into pixels and keeps them as textures or packed copies for one renderer. The
 * raster functions draw a picture whole or in bands on threads, then prepare or pack it, and
 * RasterStore passes finished rasters between threads. ArtCache asks make() for a raster by name
 * and key: it looks in its own slots, then among prepared ones, then in a store, and rasterises
 * last. frame_ and the slots' lastUsed decide what may go, so endFrame() has to be called once per
 * drawn frame. Slot addresses matter, as entries and last_ point into slots.
 */
#include "backends/render/ArtRaster.hpp"
#include "backends/render/SvgSize.hpp"

#include "engine/ContentDir.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifndef RW_NO_THREADS
#include <thread>
#endif
#ifdef __linux__
#include <sched.h>
#endif

namespace render {

std::pair<int, int> svgNaturalSize(const std::filesystem::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return {0, 0};
    // Unbuffered: closing a stream that kept unread bytes seeks back first, which is dear in a browser.
    std::setvbuf(in, nullptr, _IONBF, 0);
    // The size has to stand within these first 2048 bytes; a shorter file shrinks the buffer to
    // what was read.
    std::string head(2048, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), in));
    std::fclose(in);
    return svgSizeOf(head);
}

namespace {

// SDL_image's drawing in its own pixel order, made RGBA32 of exactly width x height.
SurfacePtr toRgba(SurfacePtr drawn, int width, int height) {
    if (!drawn) return nullptr;
    if (drawn->format->format == SDL_PIXELFORMAT_RGBA32 && drawn->w == width && drawn->h == height) return drawn;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    // Without this the blit would blend onto the empty surface instead of copying colour and alpha
    // as they are.
    SDL_SetSurfaceBlendMode(drawn.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(drawn.get(), nullptr, out.get(), nullptr);
    return out;
}

} // namespace

std::string readSvgText(const std::filesystem::path& file) {
    std::string text;
    eng::readWholeFile(file, text);
    return text;
}

SurfacePtr rasteriseSvgRows(const std::string& svg, int width, int height, int y0, int rows) {
    // The band is an SVG text of its own, so it is drawn at width x rows and not at the full
    // height. The stream reads it in place, so band has to live until the stream is closed.
    std::string band = svgBandOf(svg, height, y0, rows);
    if (band.empty()) return SDL_SetError("not an SVG picture"), nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(band.data(), static_cast<int>(band.size()));
    if (!rw) return nullptr;
    SurfacePtr drawn(IMG_LoadSizedSVG_RW(rw, width, rows));
    SDL_RWclose(rw);
    return toRgba(std::move(drawn), width, rows);
}

SurfacePtr rasteriseSvg(const std::filesystem::path& file, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) return nullptr;
    SurfacePtr drawn(IMG_LoadSizedSVG_RW(rw, width, height));
    SDL_RWclose(rw);
    return toRgba(std::move(drawn), width, height);
}

namespace {
#ifndef RW_NO_THREADS
// Bands for a picture of this size: one each 64 K pixels, at most four, and
// no more than the cores the process may use (the machine may have more).
int bandThreads(int width, int height) {
    static const int cores = [] {
#ifdef __linux__
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
        return static_cast<int>(std::thread::hardware_concurrency());
    }();
    // 512 x 512 is 262144 pixels and gives up to 4 bands; 400 x 300 is 120000, gives at most 1,
    // and is drawn whole.
    return std::min({4, cores, width * height / 65536});
}
#endif
} // namespace

SurfacePtr rasteriseSvgFast(const std::filesystem::path& file, int width, int height) {
#ifndef RW_NO_THREADS
    // In bands: a card's raster took 10 ms on one thread.
    const int threads = bandThreads(width, height);
    if (threads < 2) return rasteriseSvg(file, width, height);
    const std::string svg = readSvgText(file);
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (svg.empty() || !out) return rasteriseSvg(file, width, height);
    // Rounded up so the bands cover the height: 1001 rows on 4 threads are 251, 251, 251 and 248.
    const int rows = (height + threads - 1) / threads;
    std::vector<SurfacePtr> bands(static_cast<std::size_t>(threads));
    {
        // The jthreads join where this block ends, so the bands are complete before they are read
        // below. A worker writes just its own element, and t is captured by value because the loop
        // changes it.
        std::vector<std::jthread> workers;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back([&, t] {
                bands[static_cast<std::size_t>(t)] =
                    rasteriseSvgRows(svg, width, height, t * rows, std::min(rows, height - t * rows));
            });
        bands[0] = rasteriseSvgRows(svg, width, height, 0, std::min(rows, height));
    }
    for (int t = 0; t < threads; ++t) {
        const SDL_Surface* b = bands[static_cast<std::size_t>(t)].get();
        // One failed band and the picture is drawn again whole; a failure there sets SDL's error,
        // which is kept per thread, on the calling one.
        if (!b) return rasteriseSvg(file, width, height);
        for (int y = 0; y < b->h; ++y)
            std::memcpy(static_cast<Uint8*>(out->pixels) + (t * rows + y) * out->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(width) * 4);
    }
    return out;
#else
    return rasteriseSvg(file, width, height);
#endif
}

PackedRaster packSvgFast(const std::filesystem::path& file, int width, int height) {
    auto whole = [&] {
        SurfacePtr s = rasteriseSvg(file, width, height);
        return s ? packRows(s.get(), 0, height) : PackedRaster{};
    };
#ifndef RW_NO_THREADS
    // The bands rasteriseSvgFast draws, each packed as soon as it is drawn.
    const int threads = bandThreads(width, height);
    const std::string svg = threads >= 2 ? readSvgText(file) : std::string();
    if (svg.empty()) return whole();
    const int rows = (height + threads - 1) / threads;
    std::vector<PackedRaster> bands(static_cast<std::size_t>(threads));
    // char and not bool: vector<bool> packs its flags into shared bytes, which threads may not
    // write at the same time.
    std::vector<char> drawn(static_cast<std::size_t>(threads), 0);
    auto band = [&](int t) {
        const int y0 = t * rows;
        if (SurfacePtr b = rasteriseSvgRows(svg, width, height, y0, std::min(rows, height - y0)))
            bands[static_cast<std::size_t>(t)] = packRows(b.get(), y0, height), drawn[static_cast<std::size_t>(t)] = 1;
    };
    {
        std::vector<std::jthread> workers;
        for (int t = 1; t < threads; ++t) workers.emplace_back(band, t);
        band(0);
    }
    PackedRaster out;
    // Joined from the top down, whatever order the threads finished in.
    for (int t = 0; t < threads; ++t) {
        if (!drawn[static_cast<std::size_t>(t)]) return whole();
        out.append(std::move(bands[static_cast<std::size_t>(t)]));
    }
    return out;
#else
    return whole();
#endif
}

eng::ArtImages::Rasterise svgToBytes() {
    return [](const std::filesystem::path& file, int w, int h, std::vector<uint8_t>& rgba, std::string& error) {
        SurfacePtr s = rasteriseSvg(file, w, h);
        if (!s) {
            error = file.string() + ": " + SDL_GetError();
            return false;
        }
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        rgba.resize(row * static_cast<std::size_t>(h));
        SDL_LockSurface(s.get());
        for (int y = 0; y < h; ++y)
            std::memcpy(&rgba[static_cast<std::size_t>(y) * row], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                        row);
        SDL_UnlockSurface(s.get());
        return true;
    };
}

ArtCache::ArtCache(SDL_Renderer* renderer, std::filesystem::path artDir)
    : renderer_(renderer), artDir_(std::move(artDir)) {
    SDL_RendererInfo info;
    // info is read only once SDL has filled it; a null renderer counts as not software.
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

std::pair<int, int> ArtCache::naturalSize(std::string_view name) {
    // lastNatural_ points at a node of natural_, which stays put while other names are added.
    if (lastNatural_ && lastNatural_->first == name) return lastNatural_->second;
    auto it = natural_.find(name);
    // A missing file is stored as {0, 0} too, so the disk is not asked again at the next draw, and
    // a file added later goes unnoticed.
    if (it == natural_.end())
        it = natural_.emplace(std::string(name), svgNaturalSize(artDir_ / (std::string(name) + ".svg"))).first;
    lastNatural_ = &*it;
    return it->second;
}

namespace {
constexpr float kStepsPerDoubling = 8;
constexpr int kMaxSide = 4096;
constexpr long kKeepFrames = 300;
} // namespace

namespace {

constexpr int kBigPixels = kBigRasterPixels;
// Big rasters not drawn in this frame that stay when another is made: the
// loading screen's, which every scene change passes, and one more.
constexpr std::size_t kKeptBig = 2;

// Opaque inside, with at most a soft outermost ring (a backdrop scaled by an
// odd factor): the ring is made solid so the picture can be copied without
// blending. In the same pass the pixels are put in the renderers' usual order
// (ARGB8888), so a software target blits them without converting, with no
// second copy of a big picture.
} // namespace

// Takes a non-null RGBA32 surface and changes it in place. The surface still calls itself RGBA32
// afterwards, so upload() has to wrap the pixels under the right format.
RasterStore::Raster prepareRaster(SurfacePtr surface) {
    const int w = surface->w, h = surface->h;
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const bool ring = y == 0 || y == h - 1;
        for (int x = 0; x < w; ++x) {
            const Uint8 a = row[x * 4 + 3];
            if (a == 255) continue;
            // An edge pixel of alpha 128 to 254 is let through and made solid below; the same
            // alpha one pixel further in makes the whole picture not opaque.
            if ((ring || x == 0 || x == w - 1) && a >= 128) continue;
            opaque = false;
            break;
        }
    }
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < w; ++x) {
            Uint8* p = row + x * 4; // R G B A, to B G R A
            std::swap(p[0], p[2]);
            if (opaque) p[3] = 255;
        }
    }
    RasterStore::Raster r;
    r.pixels = std::move(surface), r.opaque = opaque;
    return r;
}

RasterStore::Raster storedRaster(SurfacePtr surface) {
    if (!surface) return {};
    RasterStore::Raster r;
    // Packed first, because prepareRaster reorders the bytes in place. If packing saves too
    // little, the packed form is thrown away and the pixels are kept.
    r.packed = packRows(surface.get(), 0, surface->h);
    if (!r.packed.small()) return prepareRaster(std::move(surface));
    r.opaque = r.packed.opaque;
    return r;
}

RasterStore::Raster rasterFor(const std::filesystem::path& file, int width, int height, bool stored) {
    // 512 x 512 itself is not big; 513 x 512 is. A big one stays packed here even when packing
    // saves little.
    if (width * height > kBigRasterPixels) {
        RasterStore::Raster r;
        r.packed = packSvgFast(file, width, height);
        r.opaque = r.packed.opaque;
        return r;
    }
    SurfacePtr s = rasteriseSvgFast(file, width, height);
    if (stored) return storedRaster(std::move(s));
    return s ? prepareRaster(std::move(s)) : RasterStore::Raster{};
}

void RasterStore::put(std::string_view name, int width, int height, Raster raster) {
    std::lock_guard lock(mutex_);
    rasters_[{std::string(name), width, height}] = std::move(raster);
}

RasterStore::Raster RasterStore::take(std::string_view name, int width, int height) {
    std::lock_guard lock(mutex_);
    auto it = rasters_.find({std::string(name), width, height});
    if (it == rasters_.end()) return {};
    // Moved out and erased under one lock, so two callers cannot get the same raster.
    Raster r = std::move(it->second);
    rasters_.erase(it);
    return r;
}

void RasterStore::clear() {
    std::lock_guard lock(mutex_);
    rasters_.clear();
}

void ArtCache::dropBigUnused() {
    // last_ may point at a slot that is erased below or loses its texture.
    last_ = {};
    // The two big ones drawn most recently before this frame stay: packed, or
    // as textures when they do not pack small.
    std::vector<std::pair<long, Slot*>> unused;
    // Slots drawn in this frame have lastUsed equal to frame_ and are left alone. With frame_ at
    // 50 and big slots last used at 5, 9 and 40, those of 40 and 9 stay and that of 5 is erased.
    for (auto& [name, sizes] : textures_)
        for (auto& [key, slot] : sizes)
            if (slot.entry.width * slot.entry.height > kBigPixels && slot.lastUsed < frame_)
                unused.emplace_back(slot.lastUsed, &slot);
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < unused.size() && i < kKeptBig; ++i) {
        Slot& slot = *unused[i].second;
        if (!slot.packed.empty() && slot.texture) {
            // The texture is set aside, not freed, so spareFor() can give it to a picture of the
            // same size. pixels points into that texture and has to go with it.
            spare_.push_back(std::move(slot.texture));
            slot.entry.texture = nullptr, slot.entry.pixels = nullptr;
        }
        if (!slot.packed.empty() && software_) slot.entry.packed = &slot.packed;
    }
    if (unused.size() <= kKeptBig) return;
    unused.resize(kKeptBig);
    for (auto named = textures_.begin(); named != textures_.end();) {
        auto& sizes = named->second;
        for (auto it = sizes.begin(); it != sizes.end();) {
            const Slot* slot = &it->second;
            const bool big = slot->entry.width * slot->entry.height > kBigPixels && slot->lastUsed < frame_;
            const bool kept =
                std::any_of(unused.begin(), unused.end(), [&](const auto& u) { return u.second == slot; });
            if (big && !kept && it->second.texture) spare_.push_back(std::move(it->second.texture));
            it = big && !kept ? sizes.erase(it) : std::next(it);
        }
        named = sizes.empty() ? textures_.erase(named) : std::next(named);
    }
}

namespace {

// On a software renderer a streaming texture's pixels are the surface SDL
// copies from: kept in the entry, so copies can read them in place.
void keepPixels(SDL_Texture* t, ArtCache::Entry& entry) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return;
    SDL_UnlockTexture(t); // the software renderer's lock hands out the surface itself
    entry.pixels = static_cast<const Uint8*>(pixels), entry.pitch = pitch;
}

// A texture made from the raster; on a software renderer a streaming one.
TexturePtr textureOf(SDL_Renderer* renderer, SDL_Surface* argb, bool readable) {
    if (!readable) return TexturePtr(SDL_CreateTextureFromSurface(renderer, argb));
    TexturePtr t(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h));
    if (!t || SDL_UpdateTexture(t.get(), nullptr, argb->pixels, argb->pitch) != 0) return nullptr;
    return t;
}

} // namespace

void ArtCache::upload(Slot& slot, const RasterStore::Raster& raster, int nw) {
    // An empty raster means making the texture again from the slot's own packed copy, as make()
    // and textureFor() do.
    const PackedRaster& packed = raster.packed.empty() ? slot.packed : raster.packed;
    int w = packed.width, h = packed.height;
    if (raster.pixels) {
        SDL_Surface* s = raster.pixels.get();
        w = s->w, h = s->h;
        // Wraps the same memory without copying it and names the order prepareRaster left it in.
        SurfacePtr argb(SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, w, h, 32, s->pitch, SDL_PIXELFORMAT_ARGB8888));
        slot.texture = argb ? textureOf(renderer_, argb.get(), software_) : nullptr;
        if (slot.texture) {
            SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(slot.texture.get(), SDL_ScaleModeLinear);
        }
    } else {
        slot.texture = textureOf(renderer_, packed, spareFor(w, h));
    }
    // Cleared before the check, so a failed upload leaves an entry that cannot be drawn and no
    // pointers into an older texture.
    slot.entry = {};
    if (!slot.texture) return;
    describe(slot, w, h, nw, raster.pixels ? raster.opaque : packed.opaque);
    slot.entry.texture = slot.texture.get();
    if (software_) keepPixels(slot.texture.get(), slot.entry);
}

TexturePtr ArtCache::spareFor(int width, int height) {
    TexturePtr found;
    for (TexturePtr& t : spare_) {
        int w = 0, h = 0;
        if (!found && SDL_QueryTexture(t.get(), nullptr, nullptr, &w, &h) == 0 && w == width && h == height)
            found = std::move(t);
    }
    spare_.clear(); // the rest go before a texture is made
    return found;
}

// Makes at most one texture per call and returns true when it did; false means nothing was ready
// or the upload failed. Unless preparing_ is set, a software renderer gets none.
bool ArtCache::prepare(RasterStore& store, std::span<const RasterJob> jobs, long atLeast) {
    if (!preparing_.value_or(!software_)) return false;
    // A texture of the same size counts whatever its name, since a big unused one can be reused
    // through spare_.
    auto held = [&](int w, int h) {
        for (const auto& [name, sizes] : textures_)
            for (const auto& [key, slot] : sizes)
                if (slot.texture && slot.entry.width == w && slot.entry.height == h) return true;
        return false;
    };
    for (const RasterJob& job : jobs) {
        auto key = std::tuple(job.name, job.width, job.height);
        const long pixels = static_cast<long>(job.width) * job.height;
        if (pixels <= kBigPixels || pixels < atLeast || prepared_.count(key) || held(job.width, job.height)) continue;
        // describe() divides by this width, so a picture without a size leaves its raster in the
        // store.
        const int nw = naturalSize(job.name).first;
        RasterStore::Raster raster = nw > 0 ? store.take(job.name, job.width, job.height) : RasterStore::Raster{};
        if (!raster.made()) continue; // not made yet
        Slot slot;
        upload(slot, raster, nw);
        if (!slot.texture) return false; // the scene's frame makes it again
        if (raster.packed.small()) slot.packed = std::move(raster.packed);
        prepared_.emplace(std::move(key), std::move(slot));
        return true;
    }
    return false;
}

void ArtCache::describe(Slot& slot, int w, int h, int nw, bool opaque) const {
    slot.entry.width = w, slot.entry.height = h;
    // A raster 300 wide of art 200 wide has scale 1.5. nw must not be 0.
    slot.entry.scale = static_cast<float>(w) / static_cast<float>(nw);
    slot.entry.opaque = opaque;
    // This address lies inside slot, so it has to be set again once the slot has moved; keep() in
    // make() does that.
    if (software_ && !slot.packed.empty()) slot.entry.packed = &slot.packed;
}

SDL_Texture* ArtCache::textureFor(const Entry& entry) {
    if (entry.texture || !entry.packed) return entry.texture;
    // An entry is a copy without a link to its slot, so the slot is found by the address of its
    // packed copy.
    for (auto& [name, sizes] : textures_)
        for (auto& [key, slot] : sizes)
            if (&slot.packed == entry.packed) {
                if (!slot.texture) {
                    // As when a kept backdrop's texture is made again.
                    if (slot.entry.width * slot.entry.height > kBigPixels) dropBigUnused();
                    // The art width is not known here: 1 stands in for it and the true scale is
                    // put back afterwards.
                    const float scale = slot.entry.scale;
                    upload(slot, {}, 1);
                    slot.entry.scale = scale;
                }
                return slot.entry.texture;
            }
    return nullptr;
}

ArtCache::Entry ArtCache::make(std::string_view name, int w, int h, int nw, std::pair<int, int> key, bool packedOnly) {
    packedOnly = packedOnly && software_;
    // A kept backdrop without its texture takes the long way, which makes it again.
    if (last_.slot && last_.key == key && *last_.name == name &&
        (last_.slot->texture || last_.slot->packed.empty() || packedOnly)) {
        // Listing does not count as drawing, so it neither extends a slot's life nor changes which
        // big pictures dropBigUnused() keeps.
        if (!list_) last_.slot->lastUsed = frame_;
        return last_.slot->entry;
    }
    auto named = textures_.find(name);
    if (named != textures_.end()) {
        auto it = named->second.find(key);
        if (it != named->second.end()) {
            Slot& slot = it->second;
            if (!list_) {
                slot.lastUsed = frame_;
                if (!slot.texture && !slot.packed.empty() && !packedOnly) {
                    // A kept backdrop: its texture again from the packed copy, not rasterised.
                    dropBigUnused();
                    upload(slot, {}, nw);
                }
            }
            // Scale -1 matches no valid request to get(), which fills in the real value after
            // make() returns.
            last_ = {&named->first, key, -1, &slot};
            return slot.entry;
        }
    }
    if (list_) {
        // get() writes its scale into last_ after this returns; left in place, last_ would mark
        // the previous picture as made for that scale.
        last_ = {};
        RasterJob job{std::string(name), w, h};
        if (std::find(list_->begin(), list_->end(), job) == list_->end()) list_->push_back(std::move(job));
        return {};
    }
    // A new big raster: the big ones this frame has not drawn go first.
    if (w * h > kBigPixels) dropBigUnused();
    auto keep = [&](Slot slot) {
        // Searched again because dropBigUnused() may have erased the name that named pointed to.
        named = textures_.find(name);
        if (named == textures_.end()) named = textures_.try_emplace(std::string(name)).first;
        auto it = named->second.emplace(key, std::move(slot)).first;
        it->second.lastUsed = frame_;
        // The entry points at the packed copy where it now lies.
        if (!it->second.packed.empty()) describe(it->second, w, h, nw, it->second.packed.opaque);
        last_ = {&named->first, key, -1, &it->second};
        return it->second.entry;
    };
    if (auto ready = prepared_.find(std::tuple(std::string(name), w, h)); ready != prepared_.end() && !fill_) {
        Slot slot = std::move(ready->second);
        prepared_.erase(ready);
        spare_.clear(); // of another size (see prepare)
        return keep(std::move(slot));
    }
    RasterStore::Raster raster = use_ ? use_->take(name, w, h) : RasterStore::Raster{};
    if (!raster.made()) {
        ++rasterised_;
        spare_.clear(); // not held while a picture is drawn
        raster = rasterFor(artDir_ / (std::string(name) + ".svg"), w, h, packedOnly);
    }
    Slot slot;
    if (raster.made() && fill_) {
        // The store gets the raster and the cache keeps an empty slot, so later requests under
        // this key do not make it again.
        fill_->put(name, w, h, std::move(raster));
    } else if (packedOnly && !raster.packed.empty() && raster.packed.small()) {
        slot.packed = std::move(raster.packed);
    } else if (raster.made()) {
        upload(slot, raster, nw);
        // Moved only after upload() has read it. With this copy dropBigUnused() can give up the
        // texture and make() can build it again.
        if (slot.texture && raster.packed.small() && w * h > kBigPixels) slot.packed = std::move(raster.packed);
    }
    // A picture that failed is kept as an empty slot as well, so it is not tried again on each
    // frame that asks for it.
    return keep(std::move(slot));
}

ArtCache::Entry ArtCache::get(std::string_view name, float scale) {
    // The same scale asked again skips the logarithm and the map search. On a software renderer a
    // slot without a texture will do, as it is drawn from its packed copy.
    if (last_.slot && last_.scale == scale && !list_ && *last_.name == name &&
        (last_.slot->texture || last_.slot->packed.empty() || software_)) {
        last_.slot->lastUsed = frame_;
        return last_.slot->entry;
    }
    const float asked = scale;
    auto [nw, nh] = naturalSize(name);
    // The negated test also turns away a scale that is not a number.
    if (nw <= 0 || nh <= 0 || !(scale > 0)) return {};
    // Never larger than the biggest texture side, whatever the zoom.
    scale = std::min(scale, static_cast<float>(kMaxSide) / static_cast<float>(std::max(nw, nh)));
    // Rounded up to a step: 1.5 has log2 0.585, times 8 is 4.68, so step 5, s is about 1.542 and
    // art 200 wide becomes 308. The small subtraction keeps a scale that is already on a step from
    // jumping to the next one through rounding.
    int step = static_cast<int>(std::ceil(std::log2(scale) * kStepsPerDoubling - 1e-3f));
    float s = std::exp2(static_cast<float>(step) / kStepsPerDoubling);
    // The step can pass the cap again: art 3000 wide is capped at 1.365, lands on step 4 (1.414)
    // and would be 4243 wide.
    int w = std::clamp(static_cast<int>(std::lround(nw * s)), 1, kMaxSide);
    int h = std::clamp(static_cast<int>(std::lround(nh * s)), 1, kMaxSide);
    Entry e = make(name, w, h, nw, {step, 0}, true);
    // The scale as asked, not as capped, since that is what the next call is compared with.
    if (last_.slot) last_.scale = asked;
    return e;
}

ArtCache::Entry ArtCache::forSize(std::string_view name, float width, float height) {
    auto [nw, nh] = naturalSize(name);
    int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
    if (nw <= 0 || nh <= 0 || w < 1 || h < 1) return {};
    // Bigger than a texture may be: the largest raster there is, stretched.
    if (w > kMaxSide || h > kMaxSide) return get(name, std::max(width / nw, height / nh));
    // h is at least 1 here, so this key cannot meet a (step, 0) key of get().
    return make(name, w, h, nw, {-w, h}, true);
}

void ArtCache::endFrame() {
    ++frame_;
    // Slots may be erased below, and last_ must not outlive the one it points at.
    last_ = {};
    spare_.clear();
    for (auto named = textures_.begin(); named != textures_.end();) {
        auto& sizes = named->second;
        // Big ones go only when another is made (dropBigUnused).
        for (auto it = sizes.begin(); it != sizes.end();) {
            const Entry& e = it->second.entry;
            // A slot last used in frame 10 goes when frame_ reaches 311.
            const bool expired = frame_ - it->second.lastUsed > kKeepFrames && e.width * e.height <= kBigPixels;
            it = expired ? sizes.erase(it) : std::next(it);
        }
        named = sizes.empty() ? textures_.erase(named) : std::next(named);
    }
}

std::size_t ArtCache::textures() const {
    std::size_t n = 0;
    for (const auto& [name, sizes] : textures_)
        for (const auto& [key, slot] : sizes) n += slot.texture != nullptr;
    return n;
}

std::size_t ArtCache::size() const {
    std::size_t n = 0;
    // Slots left empty by a failure or by filling a store are counted too.
    for (const auto& [name, sizes] : textures_) n += sizes.size();
    return n;
}

} // namespace render
