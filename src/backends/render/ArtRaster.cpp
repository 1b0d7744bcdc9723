#include "backends/render/ArtRaster.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#ifndef RW_NO_THREADS
#include <thread>
#endif

namespace render {

std::pair<int, int> svgNaturalSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(2048, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    auto open = head.find("<svg");
    if (open == std::string::npos) return {0, 0};
    std::string tag = head.substr(open, head.find('>', open) - open);
    // Made once: a scene's listing asks for every new picture's size in one frame.
    static const std::regex widthAttr("\\swidth\\s*=\\s*\"\\s*([0-9.]+)"),
        heightAttr("\\sheight\\s*=\\s*\"\\s*([0-9.]+)"),
        viewBox("viewBox\\s*=\\s*\"\\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)");
    auto number = [&](const std::regex& re) {
        std::smatch m;
        return std::regex_search(tag, m, re) ? std::atof(m[1].str().c_str()) : 0.0;
    };
    double w = number(widthAttr), h = number(heightAttr);
    if (w <= 0 || h <= 0) {
        std::smatch m;
        if (std::regex_search(tag, m, viewBox)) {
            w = std::atof(m[1].str().c_str());
            h = std::atof(m[2].str().c_str());
        }
    }
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

namespace {

// The root tag's size attributes replaced so that the picture drawn at
// (its width) x rows shows rows y0 .. y0 + rows of it drawn at width x height.
std::string bandOf(const std::string& svg, int height, int y0, int rows) {
    const auto open = svg.find("<svg");
    const auto close = open == std::string::npos ? open : svg.find('>', open);
    if (close == std::string::npos) return {};
    std::string tag = svg.substr(open, close - open);
    auto number = [&](const std::regex& re, int group) {
        std::smatch m;
        return std::regex_search(tag, m, re) ? std::atof(m[group].str().c_str()) : 0.0;
    };
    static const std::regex viewBox(
        "viewBox\\s*=\\s*\"\\s*([-0-9.]+)[ ,]+([-0-9.]+)[ ,]+([0-9.]+)[ ,]+([0-9.]+)\\s*\"");
    static const std::regex widthAttr("\\swidth\\s*=\\s*\"\\s*([0-9.]+)[^\"]*\"");
    static const std::regex heightAttr("\\sheight\\s*=\\s*\"\\s*([0-9.]+)[^\"]*\"");
    double vx = number(viewBox, 1), vy = number(viewBox, 2), vw = number(viewBox, 3), vh = number(viewBox, 4);
    if (vw <= 0 || vh <= 0) vx = vy = 0, vw = number(widthAttr, 1), vh = number(heightAttr, 1);
    if (vw <= 0 || vh <= 0) return {};
    const double unitsPerRow = vh / height;
    char box[160];
    std::snprintf(box, sizeof box, " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"", vw,
                  rows * unitsPerRow, vx, vy + y0 * unitsPerRow, vw, rows * unitsPerRow);
    tag = std::regex_replace(tag, viewBox, "");
    tag = std::regex_replace(tag, widthAttr, "");
    tag = std::regex_replace(tag, heightAttr, "");
    return svg.substr(0, open) + tag + box + svg.substr(close);
}

// SDL_image's drawing in its own pixel order, made RGBA32 of exactly width x height.
SurfacePtr toRgba(SurfacePtr drawn, int width, int height) {
    if (!drawn) return nullptr;
    if (drawn->format->format == SDL_PIXELFORMAT_RGBA32 && drawn->w == width && drawn->h == height) return drawn;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    SDL_SetSurfaceBlendMode(drawn.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(drawn.get(), nullptr, out.get(), nullptr);
    return out;
}

} // namespace

std::string readSvgText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SurfacePtr rasteriseSvgRows(const std::string& svg, int width, int height, int y0, int rows) {
    std::string band = bandOf(svg, height, y0, rows);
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

SurfacePtr rasteriseSvgFast(const std::filesystem::path& file, int width, int height) {
#ifndef RW_NO_THREADS
    // A band each 64 K pixels, at most four: a card's raster took 10 ms on one thread.
    const int threads = std::min({4, static_cast<int>(std::thread::hardware_concurrency()), width * height / 65536});
    if (threads < 2) return rasteriseSvg(file, width, height);
    const std::string svg = readSvgText(file);
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (svg.empty() || !out) return rasteriseSvg(file, width, height);
    const int rows = (height + threads - 1) / threads;
    std::vector<SurfacePtr> bands(static_cast<std::size_t>(threads));
    {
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
    : renderer_(renderer), artDir_(std::move(artDir)) {}

std::pair<int, int> ArtCache::naturalSize(std::string_view name) {
    auto it = natural_.find(name);
    if (it == natural_.end())
        it = natural_.emplace(std::string(name), svgNaturalSize(artDir_ / (std::string(name) + ".svg"))).first;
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

RasterStore::Raster prepareRaster(SurfacePtr surface) {
    const int w = surface->w, h = surface->h;
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const bool ring = y == 0 || y == h - 1;
        for (int x = 0; x < w; ++x) {
            const Uint8 a = row[x * 4 + 3];
            if (a == 255) continue;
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
    return {std::move(surface), opaque};
}

void RasterStore::put(std::string_view name, int width, int height, Raster raster) {
    std::lock_guard lock(mutex_);
    rasters_[{std::string(name), width, height}] = std::move(raster);
}

RasterStore::Raster RasterStore::take(std::string_view name, int width, int height) {
    std::lock_guard lock(mutex_);
    auto it = rasters_.find({std::string(name), width, height});
    if (it == rasters_.end()) return {};
    Raster r = std::move(it->second);
    rasters_.erase(it);
    return r;
}

void RasterStore::clear() {
    std::lock_guard lock(mutex_);
    rasters_.clear();
}

void ArtCache::dropBigUnused() {
    // The two big ones drawn most recently before this frame stay.
    std::vector<std::pair<long, const Slot*>> unused;
    for (const auto& [name, sizes] : textures_)
        for (const auto& [key, slot] : sizes)
            if (slot.entry.width * slot.entry.height > kBigPixels && slot.lastUsed < frame_)
                unused.emplace_back(slot.lastUsed, &slot);
    if (unused.size() <= kKeptBig) return;
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    unused.resize(kKeptBig);
    for (auto named = textures_.begin(); named != textures_.end();) {
        auto& sizes = named->second;
        for (auto it = sizes.begin(); it != sizes.end();) {
            const Slot* slot = &it->second;
            const bool big = slot->entry.width * slot->entry.height > kBigPixels && slot->lastUsed < frame_;
            const bool kept =
                std::any_of(unused.begin(), unused.end(), [&](const auto& u) { return u.second == slot; });
            it = big && !kept ? sizes.erase(it) : std::next(it);
        }
        named = sizes.empty() ? textures_.erase(named) : std::next(named);
    }
}

ArtCache::Entry ArtCache::make(std::string_view name, int w, int h, int nw, std::pair<int, int> key) {
    auto named = textures_.find(name);
    if (named != textures_.end()) {
        auto it = named->second.find(key);
        if (it != named->second.end()) {
            if (!list_) it->second.lastUsed = frame_;
            return it->second.entry;
        }
    }
    if (list_) {
        RasterJob job{std::string(name), w, h};
        if (std::find(list_->begin(), list_->end(), job) == list_->end()) list_->push_back(std::move(job));
        return {};
    }
    // A new big raster: the big ones this frame has not drawn go first.
    if (w * h > kBigPixels) dropBigUnused();
    RasterStore::Raster raster = use_ ? use_->take(name, w, h) : RasterStore::Raster{};
    if (!raster.pixels) {
        ++rasterised_;
        if (SurfacePtr surface = rasteriseSvgFast(artDir_ / (std::string(name) + ".svg"), w, h))
            raster = prepareRaster(std::move(surface));
    }
    Slot slot;
    if (raster.pixels && fill_) {
        fill_->put(name, w, h, std::move(raster));
    } else if (raster.pixels) {
        SDL_Surface* s = raster.pixels.get();
        SurfacePtr argb(SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, w, h, 32, s->pitch, SDL_PIXELFORMAT_ARGB8888));
        slot.texture.reset(argb ? SDL_CreateTextureFromSurface(renderer_, argb.get()) : nullptr);
        if (slot.texture) {
            SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(slot.texture.get(), SDL_ScaleModeLinear);
            slot.entry = {slot.texture.get(), w, h, static_cast<float>(w) / static_cast<float>(nw), raster.opaque};
        }
    }
    named = textures_.find(name);
    if (named == textures_.end()) named = textures_.try_emplace(std::string(name)).first;
    auto it = named->second.emplace(key, std::move(slot)).first;
    it->second.lastUsed = frame_;
    return it->second.entry;
}

ArtCache::Entry ArtCache::get(std::string_view name, float scale) {
    auto [nw, nh] = naturalSize(name);
    if (nw <= 0 || nh <= 0 || !(scale > 0)) return {};
    // Never larger than the biggest texture side, whatever the zoom.
    scale = std::min(scale, static_cast<float>(kMaxSide) / static_cast<float>(std::max(nw, nh)));
    int step = static_cast<int>(std::ceil(std::log2(scale) * kStepsPerDoubling - 1e-3f));
    float s = std::exp2(static_cast<float>(step) / kStepsPerDoubling);
    int w = std::clamp(static_cast<int>(std::lround(nw * s)), 1, kMaxSide);
    int h = std::clamp(static_cast<int>(std::lround(nh * s)), 1, kMaxSide);
    return make(name, w, h, nw, {step, 0});
}

ArtCache::Entry ArtCache::forSize(std::string_view name, float width, float height) {
    auto [nw, nh] = naturalSize(name);
    int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
    if (nw <= 0 || nh <= 0 || w < 1 || h < 1) return {};
    // Bigger than a texture may be: the largest raster there is, stretched.
    if (w > kMaxSide || h > kMaxSide) return get(name, std::max(width / nw, height / nh));
    return make(name, w, h, nw, {-w, h});
}

void ArtCache::endFrame() {
    ++frame_;
    for (auto named = textures_.begin(); named != textures_.end();) {
        auto& sizes = named->second;
        // Big ones go only when another is made (dropBigUnused).
        for (auto it = sizes.begin(); it != sizes.end();) {
            const Entry& e = it->second.entry;
            const bool expired = frame_ - it->second.lastUsed > kKeepFrames && e.width * e.height <= kBigPixels;
            it = expired ? sizes.erase(it) : std::next(it);
        }
        named = sizes.empty() ? textures_.erase(named) : std::next(named);
    }
}

std::size_t ArtCache::size() const {
    std::size_t n = 0;
    for (const auto& [name, sizes] : textures_) n += sizes.size();
    return n;
}

} // namespace render
