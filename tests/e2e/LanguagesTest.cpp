// Every language on the real content: complete tables, letters the font has,
// and every text of every scene and template inside its box at 1280x720.
#include "backends/render/Offscreen.hpp"
#include "backends/render/TextCache.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Strings.hpp"
#include "support/GameHarness.hpp"

#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>

namespace {

const std::filesystem::path kStrings = std::filesystem::path(RW_CONTENT_DIR) / "strings";

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

std::vector<std::string> languageCodes() {
    std::vector<std::string> codes;
    nlohmann::json list = readJson(kStrings / "languages.json");
    for (auto& l : list["languages"]) codes.push_back(l["code"]);
    return codes;
}

std::map<std::string, std::string> table(const std::string& code) {
    return readJson(kStrings / (code + ".json"))["strings"].get<std::map<std::string, std::string>>();
}

std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex mark(R"(\{[a-z_]+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

// The code points of a UTF-8 text (the tables are checked to be valid UTF-8 by the JSON reader).
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

class EveryLanguage : public testing::TestWithParam<std::string> {};

std::string languageName(const testing::TestParamInfo<std::string>& info) { return info.param; }

} // namespace

TEST(Languages, TheGameSpeaksAtLeastEightLanguages) {
    std::vector<std::string> codes = languageCodes();
    for (const char* code : {"en", "de", "fr", "es", "it", "pt", "pl", "ru"})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;
    EXPECT_EQ(codes.front(), "en");
}

TEST_P(EveryLanguage, HasEveryIdWithTheSamePlaceholders) {
    auto english = table("en"), mine = table(GetParam());
    for (const auto& [id, text] : english) {
        auto it = mine.find(id);
        if (it == mine.end()) {
            ADD_FAILURE() << GetParam() << ".json lacks '" << id << "'";
            continue;
        }
        EXPECT_EQ(placeholders(it->second), placeholders(text)) << GetParam() << ": " << id;
        EXPECT_FALSE(it->second.empty()) << GetParam() << ": " << id;
        EXPECT_TRUE(it->second.back() != ' ' && it->second.front() != ' ') << GetParam() << ": " << id << " has spaces at its ends";
    }
    for (const auto& [id, text] : mine) EXPECT_TRUE(english.count(id)) << GetParam() << ": '" << id << "' is not an English id";
}

TEST_P(EveryLanguage, TheFontHasEveryLetter) {
    ASSERT_EQ(TTF_Init(), 0);
    for (bool bold : {true, false}) {
        std::string file = std::string("/usr/share/fonts/truetype/dejavu/") + render::TextCache::fontFile(bold);
        TTF_Font* font = TTF_OpenFont(file.c_str(), 20);
        ASSERT_NE(font, nullptr) << file;
        std::set<char32_t> missing;
        for (const auto& [id, text] : table(GetParam()))
            for (char32_t cp : codePoints(text))
                if (cp != '\n' && !TTF_GlyphIsProvided32(font, cp)) missing.insert(cp);
        for (char32_t cp : missing) ADD_FAILURE() << GetParam() << ": " << file << " has no U+" << std::hex << static_cast<uint32_t>(cp);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

// Every scene of the build list, with every template copied into it and every
// object switched on, drawn once at 1280x720: each text with an id must fit.
TEST_P(EveryLanguage, EveryTextFitsItsBoxAt1280x720) {
    eng::RuntimeConfig config;
    config.contentDir = RW_CONTENT_DIR;
    config.screenSize = {1280, 720};
    eng::Runtime rt(config);
    ASSERT_TRUE(rt.strings().setLanguage(GetParam()));
    ASSERT_EQ(rt.scenes().loadBuildList(), "");
    std::vector<std::string> templates;
    for (auto& f : std::filesystem::directory_iterator(std::filesystem::path(RW_CONTENT_DIR) / "templates"))
        templates.push_back(f.path().stem().string());
    int checked = 0;
    render::OffscreenRenderer drawing(RW_CONTENT_DIR);
    const auto& scenes = rt.scenes().buildList();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        auto scene = eng::SceneLoader::loadScene(rt, std::filesystem::path(RW_CONTENT_DIR) / "scenes" / (scenes[i] + ".json"),
                                                 scenes[i], static_cast<int>(i));
        if (i == 0)
            for (const std::string& t : templates)
                scene->adoptRoot(eng::SceneLoader::instantiate(rt, rt.scenes().sceneTemplate(t)));
        rt.scenes().enter(std::move(scene));
        // Twice: a component woken by the first pass may switch others off.
        for (int pass = 0; pass < 2; ++pass) rt.forEachObject([](eng::GameObject& o) { o.setActive(true); });
        rt.forEachObject([&](eng::GameObject& o) {
            auto* t = o.getComponent<eng::Text>();
            if (!t || t->textId.empty()) return;
            EXPECT_TRUE(t->isActiveAndEnabled()) << o.path();
            ++checked;
        });
        rt.log().clear();
        drawing.renderNow(rt);
        for (auto& l : rt.log().lines())
            if (l.text.find("does not fit") != std::string::npos) ADD_FAILURE() << GetParam() << ": " << l.text;
    }
    EXPECT_GT(checked, 40) << "the scenes' texts were drawn";
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryLanguage, testing::ValuesIn(languageCodes()), languageName);
