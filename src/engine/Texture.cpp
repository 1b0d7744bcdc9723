/*
 * Keeps a picture's pixels in one buffer, four bytes each, row after row, and swaps between the
 * callers' colour order and the stored one. The constructor fixes the buffer's length; writers
 * either demand an exact match or clip to the picture. Written pixels count as new only once
 * apply() has moved the version on. After destroy(), writes change nothing.
 */
#include "engine/Texture.hpp"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
std::size_t storageSize(int w, int h) {
    return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 : 0;
}
// Offsets of R, G, B, A within a pixel of each format.
struct Order {
    int r, g, b, a;
};
// ARGB32 puts alpha first: stored bytes 10 20 30 40 read as r 20, g 30, b 40, a 10.
Order orderOf(TextureFormat f) { return f == TextureFormat::ARGB32 ? Order{1, 2, 3, 0} : Order{0, 1, 2, 3}; }
} // namespace

Texture::Texture(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format), mipChain_(mipChain),
      data_(storageSize(width, height), 0) {}

bool Texture::loadRawTextureData(const uint8_t* bytes, std::size_t size) {
    if (destroyed_ || !bytes || size != data_.size()) return false;
    std::memcpy(data_.data(), bytes, size);
    return true;
}

std::vector<Color32> Texture::getPixels32() const {
    std::vector<Color32> out;
    if (destroyed_) return out;
    const Order o = orderOf(format_);
    out.resize(data_.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = &data_[i * 4];
        out[i] = {p[o.r], p[o.g], p[o.b], p[o.a]};
    }
    return out;
}

bool Texture::setPixels32(const std::vector<Color32>& colors) {
    if (destroyed_ || colors.size() * 4 != data_.size()) return false;
    const Order o = orderOf(format_);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        uint8_t* p = &data_[i * 4];
        p[o.r] = colors[i].r;
        p[o.g] = colors[i].g;
        p[o.b] = colors[i].b;
        p[o.a] = colors[i].a;
    }
    return true;
}

Color32 Texture::getPixel(int x, int y) const {
    if (destroyed_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const Order o = orderOf(format_);
    // In a picture 4 wide, (1, 2) is pixel 2 * 4 + 1 = 9, so its bytes start at 36.
    const uint8_t* p = &data_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[o.r], p[o.g], p[o.b], p[o.a]};
}

void Texture::writeRgbaBlock(const uint8_t* rgba, int w, int h, int destX, int destY) {
    if (destroyed_ || !rgba) return;
    const Order o = orderOf(format_);
    for (int r = 0; r < h; ++r) {
        const int y = destY + r;
        if (y < 0 || y >= height_) continue;
        for (int c = 0; c < w; ++c) {
            const int x = destX + c;
            if (x < 0 || x >= width_) continue;
            // The unclipped r and c index the source, so with destX -1 column 0 is dropped and
            // column 1 lands at x 0.
            const uint8_t* s = rgba + (static_cast<std::size_t>(r) * w + c) * 4;
            uint8_t* d = &data_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            d[o.r] = s[0];
            d[o.g] = s[1];
            d[o.b] = s[2];
            d[o.a] = s[3];
        }
    }
}

void Texture::apply(bool) {
    if (!destroyed_) ++version_;
}

void Texture::destroy() {
    // Width and height keep their values, so a bounds test alone would index the emptied buffer;
    // this flag prevents that.
    destroyed_ = true;
    data_.clear();
    data_.shrink_to_fit();
}

} // namespace eng
