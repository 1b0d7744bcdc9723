/*
 * Compresses a surface's rows in parallel and wraps the result as a PNG. writePng() splits the
 * picture into bands, compress() turns each into a piece of one deflate stream with its own
 * Adler-32, and the pieces are written in order as IDAT chunks between a zlib header and the
 * combined checksum. The threads only read the surface and each fills its own Band, so they need
 * no lock among them. The file is opened after compression has succeeded, so a failure there
 * leaves an existing file untouched.
 */
#include "backends/render/PngWriter.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace render {

namespace {

// Each band of rows is its own raw deflate stream, flushed to a byte boundary
// without ending the stream, so the bands joined in order are one stream.
struct Band {
    int first = 0, last = 0; // rows [first, last)
    std::vector<unsigned char> deflated;
    uLong adler = 0; // of the band's filtered rows
    // Bytes before compression; adler32_combine() needs the length of the part it appends.
    uLong rawLength = 0;
    bool ok = false;
};

void compress(SDL_Surface* s, Band& band, bool final) {
    const int rowBytes = 1 + s->w * 3; // filter type 0, then RGB
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
    z_stream z{};
    // Negative window bits ask for raw deflate without zlib header or checksum, since writePng()
    // writes those once for the whole stream.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    // Sized once for the whole band, as the output pointer is never moved to a bigger buffer. The
    // extra bytes leave room for the marker a sync flush adds.
    band.deflated.resize(deflateBound(&z, static_cast<uLong>(rowBytes) * static_cast<uLong>(band.last - band.first)) +
                         16);
    z.next_out = band.deflated.data();
    z.avail_out = static_cast<uInt>(band.deflated.size());
    band.adler = adler32(0, nullptr, 0);
    const auto* pixels = static_cast<const unsigned char*>(s->pixels);
    bool ok = true;
    for (int y = band.first; y < band.last && ok; ++y) {
        row[0] = 0;
        SDL_ConvertPixels(s->w, 1, s->format->format, pixels + static_cast<std::ptrdiff_t>(y) * s->pitch, s->pitch,
                          SDL_PIXELFORMAT_RGB24, row.data() + 1, s->w * 3);
        band.adler = adler32(band.adler, row.data(), static_cast<uInt>(rowBytes));
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        // Only the band's last row flushes. Z_FINISH marks the end of the stream, so it is kept
        // for the last band; after it a reader would ignore any further bands.
        const int flush = y + 1 < band.last ? Z_NO_FLUSH : final ? Z_FINISH : Z_SYNC_FLUSH;
        const int r = deflate(&z, flush);
        ok = z.avail_in == 0 && (r == Z_OK || r == Z_STREAM_END || r == Z_BUF_ERROR);
    }
    // avail_out is what was left over, so this trims the buffer to the bytes produced.
    band.deflated.resize(band.deflated.size() - z.avail_out);
    band.rawLength = static_cast<uLong>(rowBytes) * static_cast<uLong>(band.last - band.first);
    deflateEnd(&z);
    band.ok = ok;
}

void put32(std::vector<unsigned char>& out, uLong v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>((v >> shift) & 0xff));
}

// A chunk is length, type, data and CRC. The length counts the data alone, while the CRC covers
// type and data, hence the step of 4 past the length.
bool writeChunk(std::FILE* f, const char* type, const unsigned char* data, std::size_t n) {
    std::vector<unsigned char> head;
    put32(head, static_cast<uLong>(n));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    // crc32() returns its start value when given null, so an empty chunk such as IEND must keep
    // the CRC of its type.
    if (n) crc = crc32(crc, data, static_cast<uInt>(n));
    std::vector<unsigned char> tail;
    put32(tail, crc);
    return std::fwrite(head.data(), 1, head.size(), f) == head.size() && (n == 0 || std::fwrite(data, 1, n, f) == n) &&
           std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
}

} // namespace

bool writePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    if (!surface || surface->w < 1 || surface->h < 1) return error = file.string() + ": no picture", false;
    const int h = surface->h;
#ifdef __EMSCRIPTEN__
    const int threads = 1; // a page has one thread
#else
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that one
    // thread.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
#endif
    // At least 64 rows a band, except in a picture lower than that. With four threads, 200 rows
    // make three bands: 0 to 66, 66 to 133 and 133 to 200.
    const int bands = std::clamp(h / 64, 1, threads);
    std::vector<Band> parts(static_cast<std::size_t>(bands));
    for (int k = 0; k < bands; ++k)
        parts[static_cast<std::size_t>(k)].first = h * k / bands,
        parts[static_cast<std::size_t>(k)].last = h * (k + 1) / bands;
    SDL_LockSurface(surface);
    {
        std::vector<std::thread> workers;
        // The calling thread takes band 0 itself. k is captured by value because the loop goes on
        // changing it, and parts is not resized while the workers hold references into it.
        for (int k = 1; k < bands; ++k)
            workers.emplace_back([&, k] { compress(surface, parts[static_cast<std::size_t>(k)], k == bands - 1); });
        compress(surface, parts[0], bands == 1);
        for (std::thread& t : workers) t.join();
    }
    SDL_UnlockSurface(surface);
    // Each band's checksum started afresh, so they are combined in row order into the one the
    // whole stream would have had.
    uLong adler = parts[0].adler;
    for (int k = 1; k < bands; ++k)
        adler = adler32_combine(adler, parts[static_cast<std::size_t>(k)].adler,
                                static_cast<z_off_t>(parts[static_cast<std::size_t>(k)].rawLength));
    for (const Band& b : parts)
        if (!b.ok) return error = file.string() + ": could not compress the picture", false;

    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    if (!f) return error = file.string() + ": cannot open the file for writing", false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<uLong>(surface->w));
    put32(header, static_cast<uLong>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});            // 8 bits, RGB, deflate, no filters, not interlaced
    static const unsigned char zlibHeader[2] = {0x78, 0x01}; // deflate, 32 KB window, fastest
    std::vector<unsigned char> check;
    put32(check, adler);
    // PNG readers join the contents of consecutive IDAT chunks, so the zlib header, the bands and
    // the checksum can each have their own.
    bool ok = std::fwrite(signature, 1, 8, f) == 8 && writeChunk(f, "IHDR", header.data(), header.size()) &&
              writeChunk(f, "IDAT", zlibHeader, 2);
    for (const Band& b : parts) ok = ok && writeChunk(f, "IDAT", b.deflated.data(), b.deflated.size());
    ok = ok && writeChunk(f, "IDAT", check.data(), check.size()) && writeChunk(f, "IEND", nullptr, 0);
    // fclose() stands first so that it runs even after a failed write; it can also report a write
    // error that buffering had hidden.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = file.string() + ": could not write the file";
        std::filesystem::remove(file);
    }
    return ok;
}

} // namespace render
