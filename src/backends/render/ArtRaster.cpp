#include "backends/render/ArtRaster.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>

namespace render {

std::pair<int, int> svgNaturalSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(2048, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    auto open = head.find("<svg");
    if (open == std::string::npos) return {0, 0};
    std::string tag = head.substr(open, head.find('>', open) - open);
    auto number = [&](const char* attr) {
        std::smatch m;
        std::regex re(std::string("\\s") + attr + "\\s*=\\s*\"\\s*([0-9.]+)");
        return std::regex_search(tag, m, re) ? std::atof(m[1].str().c_str()) : 0.0;
    };
    double w = number("width"), h = number("height");
    if (w <= 0 || h <= 0) {
        std::smatch m;
        if (std::regex_search(tag, m, std::regex("viewBox\\s*=\\s*\"\\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)"))) {
            w = std::atof(m[1].str().c_str());
            h = std::atof(m[2].str().c_str());
        }
    }
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

SurfacePtr rasteriseSvg(const std::filesystem::path& file, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) return nullptr;
    SurfacePtr drawn(IMG_LoadSizedSVG_RW(rw, width, height));
    SDL_RWclose(rw);
    if (!drawn) return nullptr;
    if (drawn->format->format == SDL_PIXELFORMAT_RGBA32 && drawn->w == width && drawn->h == height) return drawn;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    SDL_SetSurfaceBlendMode(drawn.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(drawn.get(), nullptr, out.get(), nullptr);
    return out;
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
            std::memcpy(&rgba[static_cast<std::size_t>(y) * row], static_cast<const uint8_t*>(s->pixels) + y * s->pitch, row);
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

// A raster at most this many pixels is small; bigger ones are dropped sooner.
constexpr int kBigPixels = 512 * 512;

// Opaque inside, with at most a soft outermost ring (a backdrop scaled by an
// odd factor): the ring is made solid so the picture can be copied without
// blending. In the same pass the pixels are put in the renderers' usual order
// (ARGB8888), so a software target blits them without converting, with no
// second copy of a big picture.
RasterStore::Raster prepare(SurfacePtr surface) {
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

} // namespace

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
    for (auto named = textures_.begin(); named != textures_.end();) {
        auto& sizes = named->second;
        for (auto it = sizes.begin(); it != sizes.end();) {
            const Entry& e = it->second.entry;
            it = e.width * e.height > kBigPixels && it->second.lastUsed < frame_ ? sizes.erase(it) : std::next(it);
        }
        named = sizes.empty() ? textures_.erase(named) : std::next(named);
    }
}

ArtCache::Entry ArtCache::make(std::string_view name, int w, int h, int nw, std::pair<int, int> key) {
    auto named = textures_.find(name);
    if (named != textures_.end()) {
        auto it = named->second.find(key);
        if (it != named->second.end()) {
            it->second.lastUsed = frame_;
            return it->second.entry;
        }
    }
    // A new big raster: the big ones this frame has not drawn go first.
    if (w * h > kBigPixels) dropBigUnused();
    RasterStore::Raster raster = use_ ? use_->take(name, w, h) : RasterStore::Raster{};
    if (!raster.pixels)
        if (SurfacePtr surface = rasteriseSvg(artDir_ / (std::string(name) + ".svg"), w, h))
            raster = prepare(std::move(surface));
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
        for (auto it = sizes.begin(); it != sizes.end();)
            it = frame_ - it->second.lastUsed > kKeepFrames ? sizes.erase(it) : std::next(it);
        named = sizes.empty() ? textures_.erase(named) : std::next(named);
    }
}

std::size_t ArtCache::size() const {
    std::size_t n = 0;
    for (const auto& [name, sizes] : textures_) n += sizes.size();
    return n;
}

} // namespace render
