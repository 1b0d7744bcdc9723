#pragma once
#include "engine/Math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Byte order of a pixel in a texture's storage.
enum class TextureFormat { RGBA32, ARGB32 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// An 8-bit-per-channel picture kept on the CPU, row 0 at the bottom (v = 0).
// "Uploading" is apply(): it moves the version on, and the renderer redraws
// from the storage when it sees a version it has not drawn. Textures are
// shared (a material holds one while its maker may destroy it); destroy()
// frees the storage at once and the renderer then skips it.
class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool isReadable = true; // pixels may be read back on the CPU

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    std::size_t byteSize() const { return data_.size(); }

    // Copies raw bytes in the texture's own format over the whole storage.
    // Data of any other length is refused (false) and nothing is written.
    bool loadRawTextureData(const uint8_t* bytes, std::size_t size);
    bool loadRawTextureData(const std::vector<uint8_t>& bytes) {
        return loadRawTextureData(bytes.data(), bytes.size());
    }
    const std::vector<uint8_t>& rawTextureData() const { return data_; }

    // All pixels as colours, row 0 first; empty once destroyed.
    std::vector<Color32> getPixels32() const;
    // False (nothing written) unless there is exactly one colour per pixel.
    bool setPixels32(const std::vector<Color32>& colors);
    Color32 getPixel(int x, int y) const;

    // Copies a width x height block of RGBA rows (row 0 first) to (destX, destY),
    // clipped to the texture; converted to the texture's format.
    void writeRgbaBlock(const uint8_t* rgba, int width, int height, int destX, int destY);

    void apply(bool updateMipmaps = true);
    uint64_t version() const { return version_; }

    void destroy();
    bool destroyed() const { return destroyed_; }

private:
    int width_, height_;
    TextureFormat format_;
    bool mipChain_;
    bool destroyed_ = false;
    uint64_t version_ = 0;
    std::vector<uint8_t> data_;
};

using TexturePtr = std::shared_ptr<Texture>;

inline TexturePtr makeTexture(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                              bool mipChain = false) {
    return std::make_shared<Texture>(width, height, format, mipChain);
}

} // namespace eng
