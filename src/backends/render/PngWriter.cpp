#include "backends/render/PngWriter.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace render {

namespace {

// The libpng part on its own: libpng reports errors by jumping back here, so
// nothing in this function has a destructor to skip.
bool encode(std::FILE* out, SDL_Surface* s, unsigned char* row, const char** failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        *failure = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *failure = "could not write the picture";
        return false;
    }
    png_init_io(png, out);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const auto* pixels = static_cast<const unsigned char*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        SDL_ConvertPixels(s->w, 1, s->format->format, pixels + static_cast<std::ptrdiff_t>(y) * s->pitch, s->pitch,
                          SDL_PIXELFORMAT_RGB24, row, s->w * 3);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    if (!surface || surface->w < 1 || surface->h < 1) return error = file.string() + ": no picture", false;
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) return error = file.string() + ": cannot open the file for writing", false;
    std::vector<unsigned char> row(static_cast<std::size_t>(surface->w) * 3);
    const char* failure = nullptr;
    SDL_LockSurface(surface);
    bool ok = encode(out, surface, row.data(), &failure);
    SDL_UnlockSurface(surface);
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        error = file.string() + ": " + (failure ? failure : "could not write the file");
        std::filesystem::remove(file);
    }
    return ok;
}

} // namespace render
