#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_StreamRec_;

namespace render {

// One font file drawn with FreeType: a face set to each pixel size as text is
// drawn at it (the font's point size at 72 dpi, so a size is its pixels), and
// the glyphs of the last few sizes kept. The game's texts are Latin and
// Cyrillic: letters are placed one after another by their advances and the
// face's kerning, and need no shaping.
class FontFace {
public:
    enum class Align { Left, Center, Right };
    // Pixels of the size set: the ascent above the baseline, the descent below
    // it (negative), a line's height (ascent to descent) and the step between lines.
    struct Metrics {
        int ascent = 0, descent = 0, height = 0, lineSkip = 0;
    };
    // Text drawn: its coverage, a byte a pixel, in rows of `width`.
    struct Drawn {
        int width = 0, height = 0;
        std::vector<std::uint8_t> coverage;
    };

    // Null, with `error` saying why, when FreeType cannot open the file as a font.
    static std::unique_ptr<FontFace> open(const std::string& file, std::string& error);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    // The character map has a glyph for the character.
    bool has(char32_t c) const;
    // False, with `error` set, when the face cannot be set to this size.
    bool setSize(int pixels, std::string& error);
    int size() const { return pixels_; }
    const Metrics& metrics() const { return metrics_; }

    // The width of text as one line (line ends drawn as glyphs are not asked for).
    int width(const std::string& utf8);
    // The widest run of text between spaces and line ends.
    int widestWord(const std::string& utf8);
    // Lines broken at line ends and, with `wrapWidth` > 0, at spaces so that
    // none is wider (a word wider alone is cut where it overflows), each placed
    // in the widest line's width as `align` says. Empty when nothing shows.
    Drawn draw(const std::string& utf8, int wrapWidth, Align align);

    // Glyphs kept, over every size (a figure for tests).
    std::size_t glyphsKept() const;
    // Drops every kept glyph.
    void dropGlyphs();

private:
    struct Glyph;
    struct SizeGlyphs;
    struct Pen;
    FontFace(std::shared_ptr<FT_LibraryRec_> library, std::unique_ptr<FT_StreamRec_> stream, FT_FaceRec_* face);
    const Glyph& glyph(char32_t c);
    // Moves the pen past a glyph; returns the pixel column of its origin.
    int step(Pen& pen, const Glyph& g) const;
    Pen measure(const char32_t* begin, const char32_t* end);

    std::shared_ptr<FT_LibraryRec_> library_;
    std::unique_ptr<FT_StreamRec_> stream_; // the face reads the file through it
    FT_FaceRec_* face_;
    bool kerning_ = false;
    int pixels_ = 0;
    Metrics metrics_;
    std::vector<std::unique_ptr<SizeGlyphs>> sizes_; // most recently set first
};

} // namespace render
