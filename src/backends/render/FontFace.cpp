/*
 * Opens font files through FreeType, measures UTF-8 text and draws it into a buffer with one
 * coverage byte per pixel. A face reads its file through a stream it owns, and live faces share
 * one library, made and released under faceLock. A successful setSize has to come before measuring
 * or drawing: it sets the face and moves that size's glyph cache to the front of sizes_. From
 * there glyph() renders each character on first use, step() advances a pen over it, and draw()
 * breaks the text into lines, measures them all and then copies the glyphs into place.
 */
#include "backends/render/FontFace.hpp"

#include "backends/render/FontFinder.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace render {

namespace {
// Few sizes are drawn at once: a fitted text tries several, then settles on one.
constexpr std::size_t kKeptSizes = 4;
// Larger text is not drawn: a single picture of it would take hundreds of megabytes.
constexpr long kMaxTextSide = 32767;
// 67,108,864 pixels, a byte each in the coverage: 8192x8192 is just allowed.
constexpr long kMaxTextPixels = 1L << 26;

constexpr char32_t kByteOrderMark = 0xFEFF;

// FreeType's positions are 26.6 fixed point.
int floor26(long v) { return static_cast<int>(v >> 6); }
// Adding 63 before the shift rounds any fraction up: 65 (just over one pixel) gives 2, while 64
// gives exactly 1.
int ceil26(long v) { return static_cast<int>((v + 63) >> 6); }

// FT_Error_String returns null unless FreeType was built with its error strings, hence the
// fallbacks.
std::string errorText(FT_Error e) {
    if (const char* s = FT_Error_String(e)) return s; // where FreeType is built with its messages
    if (e == FT_Err_Unknown_File_Format) return "not a font file FreeType reads";
    return "FreeType error " + std::to_string(e);
}

// One library for every face: FreeType wants faces made and done one at a
// time across threads, and a face used by one thread at a time.
std::mutex& faceLock() {
    static std::mutex m;
    return m;
}

// The caller must hold faceLock, which guards the static pointer too. That pointer is weak: the
// library lives as long as some face holds it, and the next open after that starts a new one.
std::shared_ptr<FT_LibraryRec_> sharedLibrary(std::string& error) {
    static std::weak_ptr<FT_LibraryRec_> kept;
    if (auto l = kept.lock()) return l;
    FT_Library lib = nullptr;
    if (FT_Error e = FT_Init_FreeType(&lib)) {
        error = "FreeType could not start (" + errorText(e) + ")";
        return nullptr;
    }
    // Takes faceLock itself, and the mutex is not recursive: the last reference must never be
    // dropped by code that already holds the lock.
    std::shared_ptr<FT_LibraryRec_> l(lib, [](FT_Library done) {
        std::lock_guard<std::mutex> lock(faceLock());
        FT_Done_FreeType(done);
    });
    kept = l;
    return l;
}
// The font file read as FreeType asks for its parts: a mapped file would keep
// every page touched (and the pages around it) resident, for the few tables
// and glyphs text needs.
unsigned long readFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    const int fd = static_cast<int>(stream->descriptor.value);
    if (count == 0) return offset <= stream->size ? 0 : 1; // a seek: 0 where it can go
    unsigned long done = 0;
    while (done < count) {
        // pread takes its offset explicitly, so no file position is shared between calls. It may
        // return fewer bytes than asked, so the loop goes on until the count is met, the file ends
        // or an error stops it; the caller then sees the shorter total.
        const ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

// Setting the descriptor to -1 makes a repeated call do nothing, so the same number is not closed
// twice.
void closeFile(FT_Stream stream) {
    if (stream->descriptor.value >= 0) ::close(static_cast<int>(stream->descriptor.value));
    stream->descriptor.value = -1;
}
} // namespace

// The defaults describe a glyph that shows nothing and moves the pen nowhere, which is what stays
// cached when loading fails.
struct FontFace::Glyph {
    FT_UInt index = 0;
    FT_Pos advance = 0;    // 26.6
    int left = 0, top = 0; // the bitmap's corner from the pen on the baseline: right, up
    int width = 0, rows = 0;
    // An offset and not a pointer, because the buffer moves in memory as later glyphs are
    // appended.
    std::size_t at = 0; // its coverage in SizeGlyphs::bits
};

// The cache for one pixel size. The bitmaps lie one after another in a single buffer, without
// padding between rows.
struct FontFace::SizeGlyphs {
    int pixels = 0;
    Metrics metrics;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<std::uint8_t> bits;
};

// Running state while a line is laid out. The position keeps its fraction, so rounding does not
// add up from letter to letter; only the covered range is in whole pixels.
struct FontFace::Pen {
    FT_Pos x = 0;           // 26.6
    int minX = 0, maxX = 0; // pixels covered, the pen's start and end included
    FT_UInt previous = 0;
    int width() const { return maxX - minX; }
};

// Until the stream is handed to FreeType the descriptor is closed here by hand; afterwards
// closeFile does it, on failure as well as when the face is done.
std::unique_ptr<FontFace> FontFace::open(const std::string& file, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The errno text is taken before anything else can change errno.
        error = fd < 0 ? std::strerror(errno) : "not a file";
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    // On the heap because FreeType keeps the pointer: the address must stay the same when
    // ownership moves into the FontFace.
    auto stream = std::make_unique<FT_StreamRec>();
    stream->size = static_cast<unsigned long>(info.st_size);
    stream->descriptor.value = fd;
    stream->read = readFile;
    stream->close = closeFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream.get();
    // Declared outside the locked block on purpose: if the face fails, this may be the last
    // reference, and its deleter needs the lock that the block has released by then.
    std::shared_ptr<FT_LibraryRec_> library;
    FT_Face face = nullptr;
    {
        std::lock_guard<std::mutex> lock(faceLock());
        library = sharedLibrary(error);
        // A face that fails closes the stream itself.
        if (!library) closeFile(stream.get());
        else if (FT_Error e = FT_Open_Face(library.get(), &args, 0, &face)) error = errorText(e), face = nullptr;
    }
    if (!face) return nullptr;
    return std::unique_ptr<FontFace>(new FontFace(std::move(library), std::move(stream), face));
}

FontFace::FontFace(std::shared_ptr<FT_LibraryRec_> library, std::unique_ptr<FT_StreamRec_> stream, FT_FaceRec_* face)
    : library_(std::move(library)), stream_(std::move(stream)), face_(face), kerning_(FT_HAS_KERNING(face)) {}

// FT_Done_Face still uses the stream and the library, so it runs in the body, before the members
// go. The lock ends with the body, so releasing library_ afterwards can take it again.
FontFace::~FontFace() {
    std::lock_guard<std::mutex> lock(faceLock());
    FT_Done_Face(face_);
}

// FreeType returns index 0 for a character that the map lacks.
bool FontFace::has(char32_t c) const { return FT_Get_Char_Index(face_, c) != 0; }

// Sets the face even when the size is already cached, since glyphs not yet rendered are loaded at
// the face's current size. On failure pixels_ becomes 0, which makes width, widestWord and draw
// return empty results.
bool FontFace::setSize(int pixels, std::string& error) {
    if (pixels == pixels_ && !sizes_.empty()) return true;
    // A point size at FreeType's default 72 dpi: the pixels.
    if (FT_Error e = FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(pixels) * 64, 0, 0)) {
        error = errorText(e);
        pixels_ = 0;
        return false;
    }
    pixels_ = pixels;
    auto kept = std::find_if(sizes_.begin(), sizes_.end(), [&](const auto& s) { return s->pixels == pixels; });
    if (kept != sizes_.end()) {
        // Moves the found size to the front and shifts the ones before it back: 30, 20, 18 becomes
        // 18, 30, 20 when 18 is set.
        std::rotate(sizes_.begin(), kept, kept + 1);
        metrics_ = sizes_.front()->metrics;
        return true;
    }
    const FT_Size_Metrics& m = face_->size->metrics;
    if (FT_IS_SCALABLE(face_)) {
        // The face's own metrics are in font units; multiplying by this 16.16 scale gives 26.6
        // pixels.
        const FT_Fixed scale = m.y_scale;
        metrics_.ascent = ceil26(FT_MulFix(face_->ascender, scale));
        metrics_.descent = ceil26(FT_MulFix(face_->descender, scale));
        // Rounded once from the full span, so it can differ from ascent minus descent: 14.0 and
        // -3.5 round to 14 and -3, but the height is 18.
        metrics_.height = ceil26(FT_MulFix(face_->ascender - face_->descender, scale));
        metrics_.lineSkip = ceil26(FT_MulFix(face_->height, scale));
    } else {
        metrics_.ascent = ceil26(m.ascender);
        metrics_.descent = ceil26(m.descender);
        metrics_.height = metrics_.ascent - metrics_.descent;
        metrics_.lineSkip = ceil26(m.height);
    }
    // The last entry is the size set longest ago; its glyphs go with it.
    if (sizes_.size() >= kKeptSizes) sizes_.pop_back();
    auto size = std::make_unique<SizeGlyphs>();
    size->pixels = pixels;
    size->metrics = metrics_;
    sizes_.insert(sizes_.begin(), std::move(size));
    return true;
}

// Needs a size in front. The returned reference outlasts later insertions, because unordered_map
// does not move its elements when it grows.
const FontFace::Glyph& FontFace::glyph(char32_t c) {
    SizeGlyphs& size = *sizes_.front();
    auto [it, added] = size.glyphs.try_emplace(c);
    Glyph& g = it->second;
    if (!added) return g;
    g.index = FT_Get_Char_Index(face_, c);
    // A failed glyph stays in the map as it is, so it is not tried again on each use.
    if (FT_Load_Glyph(face_, g.index, FT_LOAD_DEFAULT) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    g.advance = slot->advance.x;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& b = slot->bitmap;
    const bool gray = b.pixel_mode == FT_PIXEL_MODE_GRAY, mono = b.pixel_mode == FT_PIXEL_MODE_MONO;
    // A space ends here: it keeps its advance but has no bitmap. Other pixel modes are treated the
    // same way.
    if ((!gray && !mono) || b.width == 0 || b.rows == 0) return g;
    g.left = slot->bitmap_left, g.top = slot->bitmap_top;
    g.width = static_cast<int>(b.width), g.rows = static_cast<int>(b.rows);
    g.at = size.bits.size();
    size.bits.resize(g.at + static_cast<std::size_t>(g.width) * g.rows);
    std::uint8_t* out = size.bits.data() + g.at;
    for (int y = 0; y < g.rows; ++y) {
        // A bitmap's rows run upwards where its pitch is negative.
        const unsigned char* row = b.buffer + (b.pitch >= 0 ? y : y - g.rows + 1) * static_cast<long>(b.pitch);
        // Mono bitmaps hold eight pixels a byte, the highest bit leftmost: x = 10 reads byte 1
        // with mask 0x20. A set bit becomes full coverage.
        for (int x = 0; x < g.width; ++x) *out++ = gray ? row[x] : (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    return g;
}

// Kerning is added before the column is taken, the advance after it. The range covers both ink and
// pen: a letter with left = -1 at the start of a line makes minX -1, and a trailing space still
// widens maxX.
int FontFace::step(Pen& pen, const Glyph& g) const {
    FT_Vector kern{0, 0};
    if (kerning_ && pen.previous && g.index &&
        FT_Get_Kerning(face_, pen.previous, g.index, FT_KERNING_UNFITTED, &kern) == 0)
        pen.x += kern.x;
    const int at = floor26(pen.x);
    if (g.width > 0) {
        pen.minX = std::min(pen.minX, at + g.left);
        pen.maxX = std::max(pen.maxX, at + g.left + g.width);
    }
    pen.x += g.advance;
    pen.maxX = std::max(pen.maxX, floor26(pen.x));
    pen.previous = g.index;
    return at;
}

FontFace::Pen FontFace::measure(const char32_t* begin, const char32_t* end) {
    Pen pen;
    for (const char32_t* c = begin; c != end; ++c)
        if (*c != kByteOrderMark) step(pen, glyph(*c));
    return pen;
}

int FontFace::width(const std::string& utf8) {
    if (pixels_ == 0) return 0;
    std::vector<char32_t> text = codePoints(utf8);
    return measure(text.data(), text.data() + text.size()).width();
}

// Of two separators in a row the second gives an empty word, which is skipped.
int FontFace::widestWord(const std::string& utf8) {
    if (pixels_ == 0) return 0;
    std::vector<char32_t> text = codePoints(utf8);
    int widest = 0;
    const char32_t* end = text.data() + text.size();
    for (const char32_t* c = text.data(); c != end;) {
        const char32_t* word = std::find_if(c, end, [](char32_t x) { return x == ' ' || x == '\n'; });
        if (word != c) widest = std::max(widest, measure(c, word).width());
        c = word == end ? end : word + 1;
    }
    return widest;
}

FontFace::Drawn FontFace::draw(const std::string& utf8, int wrapWidth, Align align) {
    if (pixels_ == 0) return {};
    std::vector<char32_t> text = codePoints(utf8);
    struct Line {
        std::size_t begin, end;
    };
    std::vector<Line> lines;
    const std::size_t n = text.size();
    auto isSpace = [&](std::size_t i) { return text[i] == ' '; };
    // Empty text still makes one pass and yields one empty line; its zero width then returns an
    // empty result below.
    for (std::size_t p = 0; p < n || lines.empty();) {
        std::size_t e = p;
        while (e < n && text[e] != '\n') ++e;
        if (wrapWidth <= 0) {
            lines.push_back({p, e});
        } else {
            // Each line takes the words that fit; the spaces where it breaks go.
            std::size_t start = p;
            // Runs at least once, so a blank line between two line ends keeps its place.
            do {
                Pen pen;
                // cut starts one past the first letter, so even a letter wider than wrapWidth is
                // taken and the loop moves on.
                std::size_t fitted = start, cut = start + 1; // the last word's end, the last letter's
                // With letters and spaces 10 wide and wrapWidth 50, "aaa bbb" overflows at the
                // second b; fitted is then 3, so the line is "aaa" and the next starts at index 4.
                // "aaaaaaa" has no word end that fits and is cut after 5 letters.
                for (std::size_t i = start; i < e; ++i) {
                    if (text[i] != kByteOrderMark) step(pen, glyph(text[i]));
                    if (pen.width() > wrapWidth) break;
                    cut = i + 1;
                    if (!isSpace(i) && (i + 1 == e || isSpace(i + 1))) fitted = i + 1;
                }
                // The first word is wider than the line alone: cut where it overflows, a letter at least.
                if (fitted == start) fitted = std::min(cut, e);
                lines.push_back({start, fitted});
                start = fitted;
                while (start < e && isSpace(start)) ++start;
            } while (start < e);
        }
        p = e + 1; // a last line end starts no empty line
    }

    std::vector<Pen> measured(lines.size());
    int width = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Measuring first gives the width that alignment needs, and also caches every glyph the
        // drawing loop uses.
        measured[i] = measure(text.data() + lines[i].begin, text.data() + lines[i].end);
        width = std::max(width, measured[i].width());
    }
    // Only the steps between lines use lineSkip: three lines with height 18 and skip 20 take 58
    // pixels. The sides are checked before the area, which keeps the product within a long.
    const long height = metrics_.height + static_cast<long>(metrics_.lineSkip) * (static_cast<long>(lines.size()) - 1);
    if (width <= 0 || height <= 0 || width > kMaxTextSide || height > kMaxTextSide || width * height > kMaxTextPixels)
        return {};

    Drawn out;
    out.width = width, out.height = static_cast<int>(height);
    out.coverage.assign(static_cast<std::size_t>(width) * out.height, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int room = width - measured[i].width();
        const int origin = (align == Align::Left ? 0 : align == Align::Right ? room : room / 2) - measured[i].minX;
        const int baseline = static_cast<int>(i) * metrics_.lineSkip + metrics_.ascent;
        const std::vector<std::uint8_t>& bits = sizes_.front()->bits;
        Pen pen;
        for (std::size_t k = lines[i].begin; k < lines[i].end; ++k) {
            if (text[k] == kByteOrderMark) continue;
            const Glyph& g = glyph(text[k]);
            // step returns the column before the advance, repeating the kerning and rounding used
            // when measuring, so the ink falls within the measured width.
            const int left = origin + step(pen, g) + g.left, top = baseline - g.top;
            // Letters that overlap keep the more covered pixel.
            for (int y = std::max(0, -top); y < g.rows && top + y < out.height; ++y) {
                // Rows and columns outside the picture are skipped by the loop bounds, so a glyph
                // reaching above the ascent or below the last line is clipped.
                const std::uint8_t* from = bits.data() + g.at + static_cast<std::size_t>(y) * g.width;
                std::uint8_t* to = out.coverage.data() + static_cast<std::size_t>(top + y) * width;
                for (int x = std::max(0, -left); x < g.width && left + x < width; ++x)
                    to[left + x] = std::max(to[left + x], from[x]);
            }
        }
    }
    return out;
}

std::size_t FontFace::glyphsKept() const {
    std::size_t n = 0;
    for (const auto& s : sizes_) n += s->glyphs.size();
    return n;
}

void FontFace::dropGlyphs() {
    // The front entry stays, only emptied: setSize returns early for the current size, and glyph()
    // then relies on that entry being there.
    sizes_.erase(sizes_.begin() + (sizes_.empty() ? 0 : 1), sizes_.end());
    if (!sizes_.empty()) {
        sizes_.front()->glyphs.clear();
        sizes_.front()->bits = {};
    }
}

} // namespace render
