// Fonts: the game's family in its usual file without fontconfig, through
// fontconfig wherever else it is kept, a font that has the letters when the
// game's lacks them, a clear problem when there is no font at all; and text
// drawn from a font file: its sizes, lines, alignment and coverage.
#include "backends/render/FontFace.hpp"
#include "backends/render/FontFinder.hpp"
#include "backends/render/Offscreen.hpp"
#include "backends/render/TextCache.hpp"
#include "support/GameHarness.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";
const fs::path kLatinOnly = kDejaVu / "DejaVuMathTeXGyre.ttf"; // no Cyrillic
const fs::path kSerif = kDejaVu / "DejaVuSerif.ttf";
const fs::path kSans = kDejaVu / "DejaVuSans.ttf";
const std::string kRussian = "Выбери игру!";

// A folder holding copies of `fonts` under other names.
fs::path fontFolder(const TempDir& dir, const std::vector<fs::path>& fonts) {
    int n = 0;
    for (const fs::path& f : fonts) fs::copy_file(f, dir.file("font" + std::to_string(n++) + ".ttf"));
    return dir.path;
}

int widthOf(const std::vector<std::string>& dirs, const std::string& family, const std::string& text) {
    render::SoftwareTarget target(64, 64);
    render::TextCache cache(target.renderer(), dirs, family);
    return cache.get(text, 24, false, 0, render::TextCache::Align::Left).width;
}

} // namespace

TEST(Fonts, TheGameFontIsFoundByFamilyAndWeightWhereverItIs) {
    EXPECT_EQ(fs::path(render::FontFinder().find(false)).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fs::path(render::FontFinder().find(true)).filename(), "DejaVuSans-Bold.ttf");

    TempDir dir;
    fs::path folder = fontFolder(dir, {kSerif, kDejaVu / "DejaVuSans-Bold.ttf", kDejaVu / "DejaVuSans.ttf"});
    render::FontFinder elsewhere({folder.string()});
    EXPECT_EQ(elsewhere.find(false), (folder / "font2.ttf").string()) << "the family at its regular weight";
    EXPECT_EQ(elsewhere.find(true), (folder / "font1.ttf").string());
}

// The usual file is taken as it is while it has the letters; fontconfig starts
// only for letters it lacks.
TEST(Fonts, TheUsualFileIsTakenWithoutFontconfigWhileItHasTheLetters) {
    render::FontFinder system;
    EXPECT_EQ(system.find(false), kSans.string());
    EXPECT_EQ(system.find(true), (kDejaVu / "DejaVuSans-Bold.ttf").string());
    EXPECT_EQ(system.find(false, kRussian), kSans.string());
    EXPECT_FALSE(system.askedFontconfig());

    TempDir dir;
    fs::copy_file(kSans, dir.file("DejaVuSans.ttf"));
    fs::copy_file(kSerif, dir.file("other.ttf"));
    render::FontFinder folder({dir.path.string()});
    EXPECT_EQ(folder.find(false, "Play"), dir.file("DejaVuSans.ttf").string());
    EXPECT_FALSE(folder.askedFontconfig());
    const std::string arrowhead = "a\u02EF"; // the serif face has it, the sans one not
    EXPECT_EQ(folder.find(false, arrowhead), dir.file("other.ttf").string());
    EXPECT_TRUE(folder.askedFontconfig());
    EXPECT_EQ(folder.find(false, "\U0010FFFD"), "") << "no font has it";
    EXPECT_EQ(folder.find(false), dir.file("DejaVuSans.ttf").string()) << "the usual file still comes first";
}

TEST(Fonts, LettersTheGameFontLacksComeFromAFontThatHasThem) {
    ASSERT_TRUE(fs::exists(kLatinOnly)) << "fonts-dejavu-core ships it";
    TempDir dir;
    std::string folder = fontFolder(dir, {kLatinOnly, kSans}).string();
    render::FontFinder fonts({folder}, "DejaVu Math TeX Gyre");
    EXPECT_EQ(fonts.find(false), (fs::path(folder) / "font0.ttf").string()) << "the game's family";
    EXPECT_EQ(fonts.find(false, kRussian), (fs::path(folder) / "font1.ttf").string());
    TempDir latinOnly;
    EXPECT_EQ(render::FontFinder({fontFolder(latinOnly, {kLatinOnly}).string()}).find(false, kRussian), "");

    // Drawn: the Russian text in the font that has it, the English one in the game's.
    TempDir sansOnly;
    std::string sans = fontFolder(sansOnly, {kSans}).string();
    EXPECT_EQ(widthOf({folder}, "DejaVu Math TeX Gyre", kRussian), widthOf({sans}, "DejaVu Sans", kRussian));
    EXPECT_NE(widthOf({folder}, "DejaVu Math TeX Gyre", "Play"), widthOf({sans}, "DejaVu Sans", "Play"));
}

// A font file is opened once and set to each size it is drawn at: text drawn
// at sizes in turn has the pixels of text drawn by a cache that opened the
// font at that size alone, wrapped and bold too.
TEST(Fonts, OneFontPerFileDrawsEverySizeAsAFontOpenedAtIt) {
    render::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    const std::vector<std::string> dirs = {kDejaVu.string()};
    struct Drawn {
        std::string text;
        int px;
        bool bold;
        int wrap;
    };
    const std::vector<Drawn> turns = {{"Play", 24, false, 0},         {"Recycle Workshop", 61, false, 0},
                                      {"Grown-ups", 24, true, 0},     {"Choose a game to play", 40, false, 150},
                                      {"Выбери игру!", 33, false, 0}, {"Back", 61, true, 0}};
    render::TextCache shared(target.renderer(), dirs);
    std::vector<render::TextCache::Entry> drawn;
    drawn.reserve(turns.size());
    for (const Drawn& d : turns)
        drawn.push_back(shared.get(d.text, d.px, d.bold, d.wrap, render::TextCache::Align::Center));
    EXPECT_EQ(shared.fonts(), 2u) << "the regular and the bold font, once each";
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE(turns[i].text);
        render::TextCache alone(target.renderer(), dirs);
        const render::TextCache::Entry e =
            alone.get(turns[i].text, turns[i].px, turns[i].bold, turns[i].wrap, render::TextCache::Align::Center);
        ASSERT_TRUE(e.coverage && drawn[i].coverage);
        ASSERT_EQ(e.width, drawn[i].width);
        ASSERT_EQ(e.height, drawn[i].height);
        EXPECT_EQ(e.widestWord, drawn[i].widestWord);
        EXPECT_EQ(std::vector<Uint8>(e.coverage, e.coverage + e.width * e.height),
                  std::vector<Uint8>(drawn[i].coverage, drawn[i].coverage + e.width * e.height));
    }
}

TEST(Fonts, NoFontIsNamedNotACrash) {
    render::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    TempDir empty;
    render::TextCache text(target.renderer(), {empty.path.string()});
    EXPECT_EQ(text.get("Play", 24, true, 0, render::TextCache::Align::Center).texture, nullptr);
    EXPECT_FALSE(text.available());
    EXPECT_NE(text.problem().find("no font found"), std::string::npos) << text.problem();
    EXPECT_NE(text.problem().find("DejaVu Sans"), std::string::npos) << text.problem();
}

TEST(Fonts, CodePointsOfBrokenUtf8AreReplacedNotOverrun) {
    using V = std::vector<char32_t>;
    EXPECT_EQ(render::codePoints("a\xc3\xa9\xe2\x80\x99"), (V{'a', 0xE9, 0x2019}));
    EXPECT_EQ(render::codePoints("\xe2\x80"), (V{0xFFFD, 0xFFFD})) << "cut short";
    EXPECT_EQ(render::codePoints(std::string("\xff") + "a"), (V{0xFFFD, 'a'}));
    EXPECT_EQ(render::codePoints("\xed\xa0\x80"), (V{0xFFFD, 0xFFFD, 0xFFFD})) << "a surrogate";
}

namespace {

std::unique_ptr<render::FontFace> sansAt(int px) {
    std::string error;
    std::unique_ptr<render::FontFace> face = render::FontFace::open(kSans.string(), error);
    EXPECT_TRUE(face) << error;
    if (face) {
        EXPECT_TRUE(face->setSize(px, error)) << error;
    }
    return face;
}

int linesOf(const render::FontFace& face, const render::FontFace::Drawn& d) {
    return (d.height - face.metrics().height) / face.metrics().lineSkip + 1;
}

// The first and last covered columns of rows [top, bottom), or {-1, -1}.
std::pair<int, int> inkColumns(const render::FontFace::Drawn& d, int top, int bottom) {
    int first = -1, last = -1;
    for (int y = std::max(0, top); y < std::min(bottom, d.height); ++y)
        for (int x = 0; x < d.width; ++x)
            if (d.coverage[static_cast<std::size_t>(y) * d.width + x] > 0) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

// A size is the font's point size at 72 dpi: a capital is as many pixels high
// as the font's units say, a line is ascent to descent and lines are a line
// skip apart. A size drawn again after others are kept has the same pixels.
TEST(FontFace, SizesArePixelsAndKeepTheirGlyphs) {
    std::unique_ptr<render::FontFace> face = sansAt(24);
    ASSERT_TRUE(face);
    const render::FontFace::Drawn first = face->draw("Hamburg", 0, render::FontFace::Align::Left);
    std::string error;
    for (int px : {13, 20, 33, 48, 61, 100, 24}) {
        SCOPED_TRACE(px);
        ASSERT_TRUE(face->setSize(px, error)) << error;
        const render::FontFace::Metrics& m = face->metrics();
        // DejaVu Sans, of 2048 units: ascender 1901, descender 483, no line gap, a capital H 1493 high.
        EXPECT_NEAR(m.ascent, px * 1901 / 2048.0, 1);
        EXPECT_NEAR(m.descent, -px * 483 / 2048.0, 1);
        EXPECT_EQ(m.height, m.lineSkip);
        const render::FontFace::Drawn h = face->draw("H", 0, render::FontFace::Align::Left);
        EXPECT_EQ(h.height, m.height);
        int rows = 0;
        for (int y = 0; y < h.height; ++y)
            for (int x = 0; x < h.width; ++x)
                if (h.coverage[static_cast<std::size_t>(y) * h.width + x] > 127) {
                    ++rows;
                    break;
                }
        EXPECT_NEAR(rows, px * 1493 / 2048.0, 1);
        EXPECT_EQ(face->draw("H\nH\nH", 0, render::FontFace::Align::Left).height, m.height + 2 * m.lineSkip);
    }
    const render::FontFace::Drawn again = face->draw("Hamburg", 0, render::FontFace::Align::Left);
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.coverage, first.coverage);
}

// Lines break at line ends and at spaces, none wider than the wrap width; a
// word wider than it alone is cut where it overflows.
TEST(FontFace, LinesBreakAtSpacesToTheWidthAndAtLineEnds) {
    std::unique_ptr<render::FontFace> face = sansAt(30);
    ASSERT_TRUE(face);
    auto w = [&](const char* t) { return face->width(t); };
    const int oneTwo = w("one two");
    struct Case {
        const char* what;
        std::string text;
        int wrap;
        int lines;
        int width; // 0: only no wider than the wrap width
    };
    const std::vector<Case> cases = {
        {"two words fit exactly", "one two three", oneTwo, 2, oneTwo},
        {"a pixel less: a word a line", "one two three", oneTwo - 1, 3, std::max({w("one"), w("two"), w("three")})},
        {"the spaces at a break go", "one   two", w("one"), 2, std::max(w("one"), w("two"))},
        {"line ends only", "one\ntwo three", 0, 2, w("two three")},
        {"an empty line between", "Play\n\nnow", 0, 3, w("Play")},
        {"a last line end starts no line", "end\n", 0, 1, w("end")},
        {"line ends and wrapping", "one two\nthree", oneTwo - 1, 3, 0},
        {"a long word is cut", "Supercalifragilistic", w("Super"), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const render::FontFace::Drawn d = face->draw(c.text, c.wrap, render::FontFace::Align::Left);
        EXPECT_EQ(linesOf(*face, d), c.lines);
        EXPECT_TRUE(c.width == 0 || d.width == c.width) << d.width << " against " << c.width;
        EXPECT_TRUE(c.wrap == 0 || d.width <= c.wrap) << d.width << " against " << c.wrap;
    }
    EXPECT_GT(face->widestWord("a Supercalifragilistic word"), w("Super"));
    EXPECT_EQ(face->widestWord("one two\nthree"), w("three"));
}

// Each line sits in the widest line's width as asked: at its left, its
// middle or its right.
TEST(FontFace, LinesAreAlignedInTheWidestLine) {
    std::unique_ptr<render::FontFace> face = sansAt(30);
    ASSERT_TRUE(face);
    const int skip = face->metrics().lineSkip;
    const render::FontFace::Drawn ab = face->draw("ab", 0, render::FontFace::Align::Left);
    const int room = face->width("A wide first line") - ab.width, inkAlone = inkColumns(ab, 0, ab.height).first;
    const std::vector<std::pair<render::FontFace::Align, int>> cases = {{render::FontFace::Align::Left, 0},
                                                                        {render::FontFace::Align::Center, room / 2},
                                                                        {render::FontFace::Align::Right, room}};
    for (auto [align, offset] : cases) {
        SCOPED_TRACE(offset);
        const render::FontFace::Drawn d = face->draw("A wide first line\nab", 0, align);
        ASSERT_EQ(d.width, face->width("A wide first line"));
        EXPECT_NEAR(inkColumns(d, skip, 2 * skip).first, offset + inkAlone, 1);
    }
}

// Antialiased coverage, pairs the face kerns drawn closer, and no picture for
// text too large to keep.
TEST(FontFace, CoverageIsSmoothPairsAreKernedAndHugeTextIsNotDrawn) {
    std::unique_ptr<render::FontFace> face = sansAt(48);
    ASSERT_TRUE(face);
    const render::FontFace::Drawn o = face->draw("O", 0, render::FontFace::Align::Left);
    const auto full = std::count(o.coverage.begin(), o.coverage.end(), 255);
    const auto edge = std::count_if(o.coverage.begin(), o.coverage.end(), [](auto v) { return v > 0 && v < 255; });
    EXPECT_GT(full, 100);
    EXPECT_GT(edge, 40) << "a round letter's edge is partly covered";

    for (const char* pair : {"AV", "To"}) {
        const std::string p = pair;
        EXPECT_LT(face->width(p), face->width(p.substr(0, 1)) + face->width(p.substr(1))) << p;
    }
    std::string error;
    ASSERT_TRUE(face->setSize(512, error));
    const render::FontFace::Drawn huge = face->draw(std::string(4096, 'W'), 0, render::FontFace::Align::Left);
    EXPECT_EQ(huge.width, 0);
    EXPECT_TRUE(huge.coverage.empty());
    render::FontFace::Drawn none = face->draw("", 0, render::FontFace::Align::Left);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(render::FontFace::open((kDejaVu / "no-such.ttf").string(), error), nullptr);
    EXPECT_FALSE(error.empty());
}
