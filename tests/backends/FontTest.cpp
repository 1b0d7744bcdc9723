// Fonts found through fontconfig: the game's family wherever it is kept, a
// font that has the letters when the game's lacks them, and a clear problem
// when there is no font at all.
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
