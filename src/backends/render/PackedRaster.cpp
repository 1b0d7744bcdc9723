#include "backends/render/PackedRaster.hpp"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

// A word's top bit: a run (the next word is its colour); else that many pixels follow as they are.
constexpr uint32_t kRun = 0x80000000u;
constexpr int kShortestRun = 3; // shorter runs go as they are: a run costs two words
constexpr int kUploadRows = 32; // rows unpacked and uploaded at a time

} // namespace

bool PackedReader::open() {
    if (at_ >= p_.words.size()) return false;
    const uint32_t head = p_.words[at_++];
    run_ = (head & kRun) != 0;
    left_ = head & ~kRun;
    if (run_) colour_ = p_.words[at_++] | (p_.opaque ? 0xFF000000u : 0);
    return true;
}

void PackedReader::next(uint32_t* out, std::size_t n) {
    const uint32_t solid = p_.opaque ? 0xFF000000u : 0;
    while (n > 0) {
        if (left_ == 0 && !open()) {
            std::fill_n(out, n, 0u);
            return;
        }
        const std::size_t k = std::min<std::size_t>(n, left_);
        if (run_) {
            std::fill_n(out, k, colour_);
        } else {
            for (std::size_t i = 0; i < k; ++i) out[i] = p_.words[at_ + i] | solid;
            at_ += k;
        }
        out += k, n -= k, left_ -= static_cast<uint32_t>(k);
    }
}

void PackedReader::skip(std::size_t n) {
    while (n > 0) {
        if (left_ == 0 && !open()) return;
        const std::size_t k = std::min<std::size_t>(n, left_);
        if (!run_) at_ += k;
        n -= k, left_ -= static_cast<uint32_t>(k);
    }
}

void PackedRaster::append(PackedRaster&& rows) {
    if (words.empty()) width = rows.width;
    words.insert(words.end(), rows.words.begin(), rows.words.end());
    height += rows.height;
    opaque = opaque && rows.opaque;
}

PackedRaster packRows(const SDL_Surface* band, int y0, int height) {
    PackedRaster p;
    p.width = band->w, p.height = band->h;
    const int w = band->w;
    std::vector<uint32_t> row(static_cast<std::size_t>(w));
    for (int y = 0; y < band->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(band->pixels) + static_cast<std::ptrdiff_t>(y) * band->pitch;
        const bool ring = y0 + y == 0 || y0 + y == height - 1;
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = src + x * 4; // R G B A, to the renderers' B G R A
            const uint8_t a = s[3];
            if (a != 255 && !((ring || x == 0 || x == w - 1) && a >= 128)) p.opaque = false;
            row[static_cast<std::size_t>(x)] = uint32_t(a) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
        }
        // Runs of kShortestRun or more; what lies between goes as it is.
        int pending = 0; // the first pixel not written yet
        auto literal = [&](int upTo) {
            if (upTo <= pending) return;
            p.words.push_back(static_cast<uint32_t>(upTo - pending));
            p.words.insert(p.words.end(), row.begin() + pending, row.begin() + upTo);
        };
        for (int x = 0; x < w;) {
            int end = x + 1;
            while (end < w && row[static_cast<std::size_t>(end)] == row[static_cast<std::size_t>(x)]) ++end;
            if (end - x >= kShortestRun) {
                literal(x);
                p.words.push_back(kRun | static_cast<uint32_t>(end - x));
                p.words.push_back(row[static_cast<std::size_t>(x)]);
                pending = end;
            }
            x = end;
        }
        literal(w);
    }
    return p;
}

std::vector<uint32_t> unpack(const PackedRaster& packed) {
    std::vector<uint32_t> out(static_cast<std::size_t>(packed.width) * packed.height);
    PackedReader(packed).next(out.data(), out.size());
    return out;
}

TexturePtr textureOf(SDL_Renderer* renderer, const PackedRaster& packed, TexturePtr reuse) {
    // SDL's software renderer keeps a texture as a surface of its own, which a
    // streaming texture hands out to write: unpacked straight into it. Other
    // renderers keep a second copy for a streaming texture; they are sent bands.
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    const int access = software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    TexturePtr t;
    if (reuse) {
        Uint32 format = 0;
        int had = -1, w = 0, h = 0;
        SDL_QueryTexture(reuse.get(), &format, &had, &w, &h);
        // Every pixel is written below, so nothing of the old picture shows.
        if (format == SDL_PIXELFORMAT_ARGB8888 && had == access && w == packed.width && h == packed.height)
            t = std::move(reuse);
        reuse.reset();
    }
    // Where OpenGL is drawn by the processor a new texture is fresh memory
    // the driver clears: 3 ms for a backdrop, against 1.5 ms for its pixels.
    if (!t) t.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, packed.width, packed.height));
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    void* pixels = nullptr;
    int pitch = 0;
    if (software && SDL_LockTexture(t.get(), nullptr, &pixels, &pitch) == 0) {
        PackedReader in(packed);
        for (int y = 0; y < packed.height; ++y)
            in.next(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch),
                    static_cast<std::size_t>(packed.width));
        SDL_UnlockTexture(t.get());
        return t;
    }
    // A band at a time: no full-size copy besides the texture's own.
    const int rows = std::min(kUploadRows, packed.height);
    std::vector<uint32_t> band(static_cast<std::size_t>(packed.width) * rows);
    PackedReader in(packed);
    for (int y = 0; y < packed.height; y += rows) {
        const int n = std::min(rows, packed.height - y);
        in.next(band.data(), static_cast<std::size_t>(packed.width) * n);
        const SDL_Rect r{0, y, packed.width, n};
        if (SDL_UpdateTexture(t.get(), &r, band.data(), packed.width * 4) != 0) return nullptr;
    }
    return t;
}

} // namespace render
