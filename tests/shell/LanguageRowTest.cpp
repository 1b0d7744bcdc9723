// The settings popup's language buttons on the real menu: a choice relabels
// every text at once, the voices follow, and the choice outlives the run.
#include "engine/Strings.hpp"
#include "shell/GameManager.hpp"
#include "shell/LanguageRow.hpp"
#include "support/GameHarness.hpp"
#include "support/GateSupport.hpp"

#include <nlohmann/json.hpp>

#include <fstream>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

// The trailing slash lets a language code be appended directly, so "de" gives ".../Languages/de".
// Code that needs the card itself has to cut the slash off again.
const std::string kRow = "GameManager/SettingsCanvas/SettingPopup/Languages/";

// Reads the shipped JSON directly instead of asking the engine's string table, so the expected
// texts don't depend on the code under test. A missing or broken file makes the parser throw,
// which fails the calling test.
std::map<std::string, std::string> table(const std::string& code) {
    std::ifstream in(std::filesystem::path(RW_CONTENT_DIR) / "strings" / (code + ".json"));
    return nlohmann::json::parse(in)["strings"].get<std::map<std::string, std::string>>();
}

// To the menu with the consent given and the items settled.
void toTheMenu(GameHarness& g) {
    g.launch();
    // An ASSERT in a helper returns from the helper only, so after a failure here the calling test
    // still goes on to its next line.
    ASSERT_TRUE(g.runUntilScene(1));
    g.frames(30);
    testing_support::clickPastGate(g, "PanelCanvas/StartPrivacy/Card/OkButton");
    // 240 frames are 4 s at 60 a second, a little more than the 3.6 s the six menu items take to
    // slide in.
    g.frames(4 * 60);
}

// Works through the real buttons: it opens the popup, requires the language's button to be
// visible, then presses it and passes the gate. The popup stays open afterwards, so a test that
// chooses twice closes it in between.
void choose(GameHarness& g, const std::string& code) {
    g.click("GameManager/SettingsCanvas/SettingBtn");
    ASSERT_TRUE(g.find(kRow + code) && g.find(kRow + code)->activeInHierarchy());
    testing_support::clickPastGate(g, kRow + code);
}

// Every text with an id, shown or hidden, in the menu and the kept objects.
std::vector<eng::Text*> labelled(GameHarness& g) {
    // The pointers are borrowed from live objects and must not be kept past a scene change. The
    // test gathers them afresh after the second choice.
    std::vector<eng::Text*> out;
    g.rt().forEachObject([&](eng::GameObject& o) {
        if (auto* t = o.getComponent<eng::Text>(); t && !t->textId.empty()) out.push_back(t);
    });
    return out;
}

} // namespace

TEST(LanguageRow, AChoiceRelabelsEveryTextAtOnceAndTheVoicesFollow) {
    TempDir dir;
    GameHarness g(dir.file("settings.json"));
    toTheMenu(g);
    EXPECT_EQ(g.rt().settings().getText(eng::Strings::kSettingsKey), "en") << "the first start stored English";
    auto* row = g.component<LanguageRow>("GameManager/SettingsCanvas");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->buttons.size(), g.rt().strings().languages().size());
    EXPECT_EQ(g.find(kRow + "ru/Label")->getComponent<eng::Text>()->text, "Русский")
        << "its own name in its own script";
    // A fixed screen size makes the pixel limits below meaningful: 64 for a button's side and 720
    // for the card's lower edge.
    g.rt().setScreenSize({1280, 720});
    // Dropping the last character of kRow removes its slash and leaves the path of the card that
    // holds the buttons.
    eng::ScreenRect card = g.find(kRow.substr(0, kRow.size() - 1))->getComponent<eng::RectTransform>()->screenRect();
    std::vector<eng::ScreenRect> seen;
    for (eng::GameObject* b : row->buttons) {
        eng::ScreenRect r = b->getComponent<eng::RectTransform>()->screenRect();
        EXPECT_TRUE(r.w >= 64 && r.h >= 64) << b->name << " is " << r.w << "x" << r.h << " pixels";
        EXPECT_TRUE(r.x >= card.x && r.y >= card.y && r.x + r.w <= card.x + card.w && r.y + r.h <= card.y + card.h)
            << b->name << " lies on the card";
        // Two rectangles overlap only if they do so on both axes. The comparisons are strict, so
        // neighbours that merely touch pass: with one button ending at x = 64 and the next
        // starting there, 64 < 64 is false. Checking against the earlier buttons covers each pair
        // once.
        for (const eng::ScreenRect& o : seen)
            EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
                << b->name << " overlaps";
        seen.push_back(r);
    }
    EXPECT_TRUE(card.y >= 0 && card.y + card.h <= 720) << "the card is on the screen";

    choose(g, "de");
    EXPECT_EQ(g.rt().strings().code(), "de");
    EXPECT_EQ(g.rt().settings().getText(eng::Strings::kSettingsKey), "de");
    auto german = table("de");
    std::vector<eng::Text*> texts = labelled(g);
    // Guards the loop below, which would pass without checking anything if no labelled text were
    // found.
    EXPECT_GT(texts.size(), 20u);
    for (eng::Text* t : texts) {
        // A text with arguments (the gate's number) reads its table entry filled in.
        std::string want = german.at(t->textId);
        if (!t->textArgs.empty()) want = g.rt().strings().text(t->textId, t->textArgs);
        EXPECT_EQ(t->text, want) << t->gameObject()->path();
    }
    // A literal word, so that a wrong entry in the German table can't agree with itself.
    EXPECT_EQ(g.component<eng::Text>("MenuCanvas/Play/Label")->text, "SPIELEN");
    // Buttons stand in the order of the language list, where German has index 1. It alone may
    // carry the chosen sprite, which also proves that the previous choice was unmarked.
    for (std::size_t i = 0; i < row->buttons.size(); ++i)
        EXPECT_EQ(row->buttons[i]->getComponent<eng::Image>()->sprite, i == 1 ? row->chosenSprite : row->otherSprite);
    EXPECT_TRUE(g.find("GameManager/SettingsCanvas/SettingPopup")->activeSelf()) << "the popup stays open";
    g.click("GameManager/SettingsCanvas/SettingPopup/Panel/Close");
    g.frames(31); // the gate's title has had its say

    // The praise speaks German now; a clip German lacks would be the English one.
    std::size_t from = g.audio().events.size();
    // The first call may pick any praise clip, so only its folder and prefix are checked below.
    // The second has one fixed clip, number 11.
    GameManager::Instance(g.rt())->SoundPartilce(true, {0, 0, 0});
    g.untilQuiet(); // the praise channel says one thing at a time
    GameManager::Instance(g.rt())->SoundPartilce(false, {0, 0, 0});
    std::vector<std::string> praise;
    for (std::size_t i = from; i < g.audio().events.size(); ++i)
        if (g.audio().events[i].source == "GoodJobSound") praise.push_back(g.audio().events[i].clip);
    ASSERT_EQ(praise.size(), 2u);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(praise[0].rfind("de/praise_", 0), 0u) << praise[0];
    EXPECT_EQ(praise[1], "de/praise_11");

    choose(g, "en");
    for (eng::Text* t : labelled(g)) {
        std::string want =
            t->textArgs.empty() ? table("en").at(t->textId) : g.rt().strings().text(t->textId, t->textArgs);
        EXPECT_EQ(t->text, want) << t->gameObject()->path();
    }
    // The log covers the whole run, so a warning from either language change or from the praise
    // fails the test.
    for (auto& l : g.rt().log().lines()) EXPECT_NE(l.level, eng::LogLevel::Warning) << l.text;
}

TEST(LanguageRow, TheStoredChoiceOutlivesARestart) {
    TempDir dir;
    {
        // The inner block ends the first run before the second opens the same settings file. The
        // TempDir stands outside it, so the file survives both.
        GameHarness g(dir.file("settings.json"));
        toTheMenu(g);
        choose(g, "ru");
    }
    GameHarness g(dir.file("settings.json"));
    g.launch();
    // Checked straight after launch, before the menu is reached: the stored language is already in
    // force on the loading screen.
    EXPECT_EQ(g.rt().strings().code(), "ru");
    ASSERT_TRUE(g.runUntilScene(1));
    EXPECT_EQ(g.component<eng::Text>("MenuCanvas/Play/Label")->text, "ИГРАТЬ");
    auto* row = g.component<LanguageRow>("GameManager/SettingsCanvas");
    // Russian has index 7 and English index 0, so the mark has to follow the stored choice and not
    // the default.
    EXPECT_EQ(row->buttons[7]->getComponent<eng::Image>()->sprite, row->chosenSprite);
    EXPECT_EQ(row->buttons[0]->getComponent<eng::Image>()->sprite, row->otherSprite);
}

// A settings file from the version that kept the language's place in the list.
TEST(LanguageRow, AnOlderVersionsNumberedChoiceIsReadOnceAndKeptAsItsCode) {
    TempDir dir;
    auto file = dir.file("settings.json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the harness reads it.
    std::ofstream(file) << R"({"Language": 6, "IsWeRated": 1, "REWARDED50": 50})";
    {
        GameHarness g(file);
        g.launch();
        EXPECT_EQ(g.rt().strings().code(), "pl");
        ASSERT_TRUE(g.runUntilScene(1));
        EXPECT_EQ(g.component<eng::Text>("MenuCanvas/Play/Label")->text, table("pl").at("menu_play"));
    }
    // Read only once the first run is over. The number 6 must by now have been replaced by the
    // string "pl", with the other keys untouched.
    std::ifstream in(file);
    nlohmann::json stored = nlohmann::json::parse(in);
    EXPECT_EQ(stored["Language"], "pl");
    EXPECT_EQ(stored["IsWeRated"], 1) << "nothing else lost";
    EXPECT_EQ(stored["REWARDED50"], 50);
    // This launch starts from the code instead of the number, so both forms must lead to the same
    // language.
    GameHarness again(file);
    again.launch();
    EXPECT_EQ(again.rt().strings().code(), "pl");
}

// Any count of languages from 1 to 16 on the shipped card: rows as wide as
// the buttons allow, each button at least 64 units, all inside the card.
TEST(LanguageRow, LaysOutOneToSixteenLanguages) {
    GameHarness g;
    g.launch();
    ASSERT_TRUE(g.runUntilScene(1));
    auto* row = g.component<LanguageRow>("GameManager/SettingsCanvas");
    ASSERT_NE(row, nullptr);
    float width = row->area->getComponent<eng::RectTransform>()->sizeDelta.x;
    // Rows follow from the columns by rounding up: 5 buttons in 4 columns need 2 rows, and 16 in 6
    // columns need 3, with two places left empty.
    const struct {
        int count, columns, rows;
    } expected[] = {{1, 1, 1}, {4, 4, 1}, {5, 4, 2}, {8, 4, 2}, {12, 4, 3}, {16, 6, 3}};
    for (auto [count, columns, rows] : expected) {
        LanguageRow::Layout l = row->layoutFor(count, width);
        EXPECT_EQ(l.columns, columns) << count;
        EXPECT_EQ(l.rows, rows) << count;
    }
    for (int count = 1; count <= 16; ++count) {
        LanguageRow::Layout l = row->layoutFor(count, width);
        ASSERT_GT(l.columns, 0) << count;
        EXPECT_GE(l.columns * l.rows, count);
        // Without its last row the grid must be too small: for 5 buttons in 4 columns, (2 - 1) * 4
        // = 4 is less than 5.
        EXPECT_LT((l.rows - 1) * l.columns, count) << count << ": no empty row";
        EXPECT_TRUE(l.button.x >= LanguageRow::kMinButton && l.button.y >= LanguageRow::kMinButton) << count;
        // A row is its buttons, one gap fewer than there are buttons, and the padding on both
        // sides. The 0.01 absorbs float rounding.
        EXPECT_LE(l.columns * l.button.x + (l.columns - 1) * row->gap + 2 * row->padding, width + 0.01f) << count;
        EXPECT_LE(l.height, row->maxHeight + 0.01f) << count;
    }
    // Zero columns is the answer for a count that can't fit, so callers have to check for it
    // before they use the rest of the layout.
    EXPECT_EQ(row->layoutFor(60, width).columns, 0) << "too many for the card";
}
