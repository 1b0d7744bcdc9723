// Every language on the real content: complete tables, letters the font has,
// every text of every scene and template inside its box at 1280x720, and the
// whole game played in each language, chosen in the settings popup.
#include "backends/render/FontFace.hpp"
#include "backends/render/Offscreen.hpp"
#include "backends/render/TextCache.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Strings.hpp"
#include "Road.hpp"
#include "levels/HorseRig.hpp"
#include "levels/PlasticRig.hpp"
#include "levels/ToolDragRig.hpp"
#include "support/GameHarness.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

namespace {

// Holds languages.json and one table per language code. languageCodes() and table() read the real
// content here, while the made-up language below works on its own copy.
const std::filesystem::path kStrings = std::filesystem::path(RW_CONTENT_DIR) / "strings";

// A file that can't be opened leaves the stream with nothing to read, so the parser throws and the
// test fails at once instead of going on with an empty table.
nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// Keeps the order of the list, which the check for English in front relies on. It also feeds the
// suite's parameters, so a broken list throws while the tests are being registered, before one of
// them runs.
std::vector<std::string> languageCodes() {
    std::vector<std::string> codes;
    nlohmann::json list = readJson(kStrings / "languages.json");
    for (auto& l : list["languages"]) codes.push_back(l["code"]);
    return codes;
}

// Reads the "strings" object as an id to text map. A missing object or a value that is not a
// string throws, so a malformed table can't pass as a short one.
std::map<std::string, std::string> table(const std::string& code) {
    return readJson(kStrings / (code + ".json"))["strings"].get<std::map<std::string, std::string>>();
}

// Returns a set, so a translation may reorder or repeat its marks: "{count} of {total}" matches
// "{total}: {count}". Only lower-case letters and underscores count as a mark; "{0}" or "{Name}"
// goes unnoticed.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex mark(R"(\{[a-z_]+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

using render::codePoints;

class EveryLanguage : public testing::TestWithParam<std::string> {};

// Puts the code at the end of each test's name. GoogleTest takes only letters, digits and
// underscores there and no name twice, so a code with a hyphen would stop the run at registration.
std::string languageName(const testing::TestParamInfo<std::string>& info) { return info.param; }

} // namespace

TEST(Languages, TheGameSpeaksTwelveLanguages) {
    std::vector<std::string> codes = languageCodes();
    // Counting to exactly 1 catches a code that is listed twice as well as one that is gone. A
    // further language in the list doesn't fail this.
    for (const char* code : {"en", "de", "fr", "es", "it", "pt", "pl", "ru", "nl", "uk", "tr", "sv"})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;
    EXPECT_EQ(codes.front(), "en");
}

// Compares both ways: the first loop finds English ids the table lacks, the last one finds ids
// English doesn't have, such as those left behind by a rename. English runs against itself, so
// only its empty texts and outer spaces can fail.
TEST_P(EveryLanguage, HasEveryIdWithTheSamePlaceholders) {
    auto english = table("en"), mine = table(GetParam());
    for (const auto& [id, text] : english) {
        auto it = mine.find(id);
        if (it == mine.end()) {
            ADD_FAILURE() << GetParam() << ".json lacks '" << id << "'";
            // Without this the lines below would read through the end iterator.
            continue;
        }
        EXPECT_EQ(placeholders(it->second), placeholders(text)) << GetParam() << ": " << id;
        EXPECT_FALSE(it->second.empty()) << GetParam() << ": " << id;
        EXPECT_TRUE(it->second.back() != ' ' && it->second.front() != ' ')
            << GetParam() << ": " << id << " has spaces at its ends";
    }
    for (const auto& [id, text] : mine)
        EXPECT_TRUE(english.count(id)) << GetParam() << ": '" << id << "' is not an English id";
}

TEST_P(EveryLanguage, TheFontHasEveryLetter) {
    for (bool bold : {true, false}) {
        // The font the game draws with, as the game finds it.
        std::string file = render::FontFinder().find(bold), error;
        std::unique_ptr<render::FontFace> font = render::FontFace::open(file, error);
        ASSERT_NE(font, nullptr) << file << ": " << error;
        // Gathered over the whole table first, so a letter used in fifty texts is reported once
        // and not fifty times.
        std::set<char32_t> missing;
        for (const auto& [id, text] : table(GetParam()))
            for (char32_t cp : codePoints(text))
                if (cp != '\n' && !font->has(cp)) missing.insert(cp);
        // The cast and std::hex print the code point as a number: a missing ğ reads U+11f.
        for (char32_t cp : missing)
            ADD_FAILURE() << GetParam() << ": " << file << " has no U+" << std::hex << static_cast<uint32_t>(cp);
    }
}

// Every scene of the build list, with every template copied into it and every
// object switched on, drawn once at 1280x720: each text with an id must fit,
// at 20 px or more.
TEST_P(EveryLanguage, EveryTextFitsItsBoxAt1280x720) {
    eng::RuntimeConfig config;
    config.contentDir = RW_CONTENT_DIR;
    config.screenSize = {1280, 720};
    eng::Runtime rt(config);
    // Chosen before a scene is loaded, so nothing below is built while another language is set.
    ASSERT_TRUE(rt.strings().setLanguage(GetParam()));
    ASSERT_EQ(rt.scenes().loadBuildList(), "");
    std::vector<std::string> templates;
    for (auto& f : std::filesystem::directory_iterator(std::filesystem::path(RW_CONTENT_DIR) / "templates"))
        templates.push_back(f.path().stem().string());
    // Guards against an empty pass: if no text with an id were found, the search for warnings
    // would find nothing and look like success.
    int checked = 0;
    render::OffscreenRenderer drawing(RW_CONTENT_DIR);
    const auto& scenes = rt.scenes().buildList();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        auto scene =
            eng::SceneLoader::loadScene(rt, std::filesystem::path(RW_CONTENT_DIR) / "scenes" / (scenes[i] + ".json"),
                                        scenes[i], static_cast<int>(i));
        // The templates go into the first scene only, which is enough to draw each of them once.
        // They must be adopted before enter(), which takes the scene over and leaves this pointer
        // empty.
        if (i == 0)
            for (const std::string& t : templates)
                scene->adoptRoot(eng::SceneLoader::instantiate(rt, rt.scenes().sceneTemplate(t)));
        rt.scenes().enter(std::move(scene));
        // Twice: a component woken by the first pass may switch others off.
        for (int pass = 0; pass < 2; ++pass) rt.forEachObject([](eng::GameObject& o) { o.setActive(true); });
        // A text that is still switched off would not be drawn and so could not be reported as too
        // big. Requiring it to be active keeps such a text from slipping through the check after
        // the drawing.
        rt.forEachObject([&](eng::GameObject& o) {
            auto* t = o.getComponent<eng::Text>();
            if (!t || t->textId.empty()) return;
            EXPECT_TRUE(t->isActiveAndEnabled()) << o.path();
            ++checked;
        });
        // Drops what loading and the scenes before have logged, so the lines read below come from
        // this one drawing.
        rt.log().clear();
        drawing.renderNow(rt);
        // The renderer does the measuring and this loop only looks for its wording in the log. If
        // those two messages are reworded, change them here as well, or the test passes whatever
        // the texts do.
        for (auto& l : rt.log().lines())
            if (l.text.find("does not fit") != std::string::npos ||
                l.text.find("smaller than 20 px") != std::string::npos)
                ADD_FAILURE() << GetParam() << ": " << l.text;
    }
    EXPECT_GT(checked, 40) << "the scenes' texts were drawn";
}

// Makes one test per language for each TEST_P of the suite, including the whole game further down:
// GoogleTest joins the two at registration, so their order in the source doesn't matter.
INSTANTIATE_TEST_SUITE_P(Tables, EveryLanguage, testing::ValuesIn(languageCodes()), languageName);

namespace {

// Binary mode leaves the line ends as they are in the file, since the multi-line patterns given to
// replaceOnce are matched byte by byte.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes the first match only. The ASSERT leaves just this helper, so on a missing pattern the
// caller carries on with its text unchanged and the failure already recorded.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

} // namespace

// A translator's new language on a copy of the tree: a PO file made from the
// template and one line in languages.json; the build's step makes its table,
// and the settings popup offers it. What it leaves untranslated shows in English.
TEST(Languages, AMadeUpLanguageTakesAPoFileAndOneLine) {
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    // The whole content is copied because the script writes into it and the game is then started
    // from it; the real tree stays untouched.
    fs::copy(RW_CONTENT_DIR, dir.file("content"), fs::copy_options::recursive);
    fs::create_directory(dir.file("po"));

    // 1. po/qx.po, from the template, with two texts translated.
    std::string po = readText(fs::path(RW_SOURCE_DIR) / "po" / "recycle-workshop.pot");
    replaceOnce(po, "\"Language: \\n\"", "\"Language: qx\\n\"");
    // The pattern spans context, English text and empty translation, so exactly this entry is
    // filled in. A change to the English wording in the template makes it fail here, and the text
    // has to follow.
    replaceOnce(po, "msgctxt \"menu_play\"\nmsgid \"PLAY\"\nmsgstr \"\"",
                "msgctxt \"menu_play\"\nmsgid \"PLAY\"\nmsgstr \"KWIBBLE\"");
    replaceOnce(po, "msgctxt \"select_title\"\nmsgid \"Choose a game!\"\nmsgstr \"\"",
                "msgctxt \"select_title\"\nmsgid \"Choose a game!\"\nmsgstr \"Kwib a kwob!\"");
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the script reads it. The list below is written in the same way.
    std::ofstream(dir.file("po/qx.po"), std::ios::binary) << po;
    // 2. Its line in the list.
    nlohmann::json list = readJson(dir.file("content/strings/languages.json"));
    // Added at the end, so English stays first in the list.
    list["languages"].push_back({{"code", "qx"}, {"name", "Quixish"}});
    std::ofstream(dir.file("content/strings/languages.json")) << list.dump(2);
    // What the build does when a PO file changes.
    std::string make = std::string("\"") + RW_PYTHON + "\" \"" + RW_SOURCE_DIR + "/tools/make_strings.py\" \"" +
                       dir.file("content").string() + "\" --po \"" + dir.file("po").string() + "\" > /dev/null";
    // The call waits for the script, so the new table is there before the game starts. Only
    // standard output is discarded; the script's errors still show in the test's output.
    ASSERT_EQ(std::system(make.c_str()), 0) << make;

    testing_support::GameHarness g(dir.file("settings.json"), dir.file("content"));
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    road::clickWhenShownPastGate(g, "PanelCanvas/StartPrivacy/Card/OkButton");
    g.frames(4 * 60);
    g.click("GameManager/SettingsCanvas/SettingBtn");
    const std::string button = "GameManager/SettingsCanvas/SettingPopup/Languages/qx";
    // Has to be an ASSERT, as the next line uses the object it finds.
    ASSERT_NE(g.find(button), nullptr) << "the popup has a button for the new language";
    EXPECT_TRUE(g.find(button)->activeInHierarchy());
    EXPECT_EQ(g.component<eng::Text>(button + "/Label")->text, "Quixish");
    testing_support::clickPastGate(g, button);
    EXPECT_EQ(g.rt().strings().code(), "qx");
    EXPECT_EQ(g.rt().settings().getText(eng::Strings::kSettingsKey), "qx");
    EXPECT_EQ(g.component<eng::Text>("MenuCanvas/Play/Label")->text, "KWIBBLE");
    EXPECT_EQ(g.component<eng::Text>("MenuCanvas/Exit/Caption/Text")->text, "Exit") << "untranslated: English";
    int english = 0;
    // Adds 1 for each line that is a warning and also names the new table and its PO file; other
    // warnings don't count.
    for (auto& l : g.rt().log().lines())
        english += l.level == eng::LogLevel::Warning &&
                   l.text.find("strings/qx.json (untranslated or fuzzy in po/qx.po); the English one is shown") !=
                       std::string::npos;
    EXPECT_GT(english, 0) << "each untranslated text is named";
}

namespace {

using testing_support::GameHarness;
using road::clickWhenShown;
using road::playGrinder;

} // namespace

// Both roads of the whole-game test, in the language chosen from the menu's
// settings popup, drawn at 1280x720 at every stop: no text missing, none out
// of its box, and every praise in the language's own voice.
TEST_P(EveryLanguage, AWholeGameInItHasEveryTextAndVoice) {
    const std::string code = GetParam();
    testing_support::TempDir dir;
    GameHarness g(dir.file("settings.json"));
    g.rt().setScreenSize({1280, 720});
    render::OffscreenRenderer drawing(RW_CONTENT_DIR);
    // Only draws, and checks nothing by itself. Whatever the renderer complains about stays in the
    // log, which is read once at the end of the game, so the log must not be cleared on the way.
    auto look = [&] { drawing.renderNow(g.rt()); };
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    look();
    road::clickWhenShownPastGate(g, "PanelCanvas/StartPrivacy/Card/OkButton");
    g.frames(4 * 60);
    g.click("GameManager/SettingsCanvas/SettingBtn");
    testing_support::clickPastGate(g, "GameManager/SettingsCanvas/SettingPopup/Languages/" + code);
    // An ASSERT, because the rest of the game would say nothing about this language if the choice
    // had not taken.
    ASSERT_EQ(g.rt().strings().code(), code);
    look();
    g.click("GameManager/SettingsCanvas/SettingPopup/Panel/Close");
    g.click("MenuCanvas/Exit");
    ASSERT_TRUE(g.find("ExitCanvas/ExitPanel")->activeSelf());
    look();
    g.click("ExitCanvas/ExitPanel/Card/No");
    g.click("MenuCanvas/Privacy");
    ASSERT_TRUE(g.find("PanelCanvas/PrivacyPolicy")->activeSelf());
    look();
    g.click("PanelCanvas/PrivacyPolicy/Card/OkButton");
    g.frames(30);
    look();

    g.click("MenuCanvas/Play");
    ASSERT_TRUE(g.runUntilScene(0));
    g.frames(10);
    look();
    ASSERT_TRUE(g.runUntilScene(2));
    clickWhenShown(g, "Canvas/Level5");
    look();
    ASSERT_TRUE(g.runUntilScene(3));
    look();
    playGrinder(g);
    ASSERT_TRUE(g.runUntilScene(5));
    g.frame();
    road::buildAndTestGun(g);
    look();
    clickWhenShown(g, "Canvas/Next", 5);
    ASSERT_TRUE(g.runUntilScene(7));
    g.frames(5);
    look();
    horse_rig::HorseMoves farm(g);
    clickWhenShown(g, "RateUs/PopUp/Card/Later", 5);
    std::vector<eng::GameObject*> bodies = farm.bodies();
    // Touches the bodies in turn, with three of them 0, 1, 2, 0 and so on, until the reply button
    // shows. Each gets up to 200 frames for its collider to come on; the limit of 100 touches ends
    // the loop if the level never finishes.
    for (int i = 0; i < 100 && !farm.level().reply_Btn->activeSelf(); ++i) {
        eng::GameObject* b = bodies[static_cast<std::size_t>(i) % bodies.size()];
        for (int f = 0; f < 200 && !horse_rig::HorseMoves::colliderOn(b); ++f) g.frame();
        farm.touch(b);
    }
    look();
    clickWhenShown(g, "Canvas/Replay", 5);
    ASSERT_TRUE(g.runUntilScene(2));

    clickWhenShown(g, "Canvas/Level8");
    ASSERT_TRUE(g.runUntilScene(3));
    playGrinder(g);
    ASSERT_TRUE(g.runUntilScene(8));
    g.frame();
    plastic_rig::PlasticMoves plastic(g);
    plastic.sortAll();
    plastic.driveIn();
    look();
    // The truck's caption is drawn before the buckets are loaded, while the screen still asks for
    // them.
    for (int k = 0; k < 5; ++k) plastic.loadBucket(k);
    clickWhenShown(g, "Canvas/Next", 5);
    ASSERT_TRUE(g.runUntilScene(4));
    g.frame();
    look();
    tooldrag_rig::ToolDragMoves tools(g);
    tools.playAll();
    clickWhenShown(g, "Canvas/Next", 5);
    ASSERT_TRUE(g.runUntilScene(2));
    look();

    // Scene 0 stands between every two others, as each change passes through it. The first road is
    // 2, 3, 5, 7 and the second 2, 3, 8, 4, each ending back at 2.
    EXPECT_EQ(g.rt().scenes().entered(),
              (std::vector<int>{0, 1, 0, 2, 0, 3, 0, 5, 0, 7, 0, 2, 0, 3, 0, 8, 0, 4, 0, 2}));
    // One line above Info fails the game, which is how the drawings made by look() are judged.
    for (auto& l : g.rt().log().lines()) EXPECT_EQ(l.level, eng::LogLevel::Info) << code << ": " << l.text;
    int praise = 0;
    // English clips have no folder: "praise_" in English is "de/praise_" in German. A German game
    // that falls back to an English clip therefore fails the prefix test below.
    const std::string voice = code == "en" ? "" : code + "/";
    for (auto& e : g.audio().events) {
        if (e.source != "GoodJobSound") continue;
        // The praise channel also says each screen's instruction, the truck's caption, and the
        // grown-ups' gate its title (in the language of the moment it opened).
        const bool instruction = e.clip.rfind(voice + "instr_", 0) == 0 || e.clip == voice + "plastic_truck";
        // Compares the last ten characters, so a title in any language's folder passes. The length
        // is tested first because size() - 10 would wrap round on a shorter name and compare()
        // would throw.
        const bool gate = e.clip.size() >= 10 && e.clip.compare(e.clip.size() - 10, 10, "gate_title") == 0;
        // Only real praise is counted, so instructions and gate titles can't make up the number
        // asked for at the end.
        praise += !instruction && !gate;
        EXPECT_TRUE(instruction || gate || e.clip.rfind(voice + "praise_", 0) == 0) << e.clip;
    }
    EXPECT_GT(praise, 10);
}
