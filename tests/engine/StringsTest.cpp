// The string tables on a small content folder of their own: lookups, the
// English fallback, voices by language, bad tables, and the language a run starts in.
#include "engine/SceneLoader.hpp"
#include "engine/Strings.hpp"
#include "support/GameHarness.hpp"

#include <cstdlib>
#include <fstream>
#include <variant>

using testing_support::TempDir;

namespace {

// Parent folders are made first because an ofstream opens a file but never creates its folder.
// Binary mode keeps the bytes as given, so line ends are not translated. The stream is a temporary
// that closes at the end of the statement, so the text is on disk when the function returns. An
// existing file is replaced, which lets a case overwrite one of TinyContent's tables.
void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// English and German; German lacks "bye", and only German has its own "hello" clip.
struct TinyContent {
    TempDir dir;
    // The argument is the JSON array that goes into languages.json. Only the tables for en and de
    // are written here, so a caller that lists further codes must add a file for each before it
    // builds a Strings.
    explicit TinyContent(const std::string& languages = R"([{"code": "en", "name": "English"},
                                                             {"code": "de", "name": "Deutsch"}])") {
        writeFile(dir.file("strings/languages.json"), R"({"format": 1, "languages": )" + languages + "}");
        // The text of "ask" has a mark, {number}, and the argument for it is again an id: with
        // num_3 it reads "three" in English and "drei" in German.
        writeFile(dir.file("strings/en.json"), R"({"format": 1, "strings": {"hello": "Hello", "bye": "Bye",
            "ask": "Tap the {number}!", "num_3": "three"}})");
        writeFile(dir.file("strings/de.json"), R"({"format": 1, "strings": {"hello": "Hallo",
            "ask": "Tippe auf die {number}!", "num_3": "drei"}})");
        // The clips are empty because these tests check only which name is chosen. The name leaves
        // out the audio folder and the extension: audio/de/hello.ogg is "de/hello".
        writeFile(dir.file("audio/hello.wav"), "");
        writeFile(dir.file("audio/bye.wav"), "");
        writeFile(dir.file("audio/de/hello.ogg"), "");
    }
    eng::RuntimeConfig config() const {
        eng::RuntimeConfig c;
        c.contentDir = dir.path;
        return c;
    }
};

// Counts lines of level Warning alone; each comparison adds 0 or 1.
int warnings(const eng::Log& log) {
    int n = 0;
    for (auto& l : log.lines()) n += l.level == eng::LogLevel::Warning;
    return n;
}

} // namespace

TEST(Strings, LooksUpTheCurrentLanguageAndFallsBackToEnglishWithOneWarning) {
    TinyContent c;
    eng::Log log;
    eng::Strings s(c.dir.path, log);
    // An empty problem means that the tables were read without fault. The size is asserted next
    // because languages()[1] needs a second entry.
    ASSERT_EQ(s.problem(), "");
    ASSERT_EQ(s.languages().size(), 2u);
    EXPECT_EQ(s.languages()[1].name, "Deutsch");
    EXPECT_EQ(s.text("hello"), "Hello");
    ASSERT_TRUE(s.setLanguage("de"));
    EXPECT_EQ(s.current(), 1);
    EXPECT_EQ(s.text("hello"), "Hallo");
    EXPECT_EQ(s.text("ask", {{"number", "num_3"}}), "Tippe auf die drei!");
    // Nothing at all may be logged up to here, so that lines()[0] below is sure to be the warning
    // about 'bye'.
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(s.text("bye"), "Bye");
    EXPECT_EQ(s.text("bye"), "Bye");
    // An ASSERT, since lines()[0] does not exist if no warning came.
    ASSERT_EQ(warnings(log), 1) << "one warning per missing text, however often it is shown";
    EXPECT_NE(log.lines()[0].text.find("'bye'"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("de.json"), std::string::npos) << log.lines()[0].text;

    EXPECT_EQ(s.text("nowhere"), "nowhere") << "an id no table has shows as itself";
    // One for 'bye' and one for 'nowhere': warnings are kept apart by id.
    EXPECT_EQ(warnings(log), 2);
    EXPECT_FALSE(s.setLanguage("xx"));
    // A language can be set by code or by index. With two languages the indexes are 0 and 1, so 2
    // is the first one past the end.
    EXPECT_FALSE(s.setLanguage(2));
    EXPECT_EQ(s.code(), "de") << "an unknown language changes nothing";
}

TEST(Strings, AMarkWithoutItsArgumentIsShownAsItStandsWithOneWarning) {
    TinyContent c;
    eng::Log log;
    eng::Strings s(c.dir.path, log);
    // Without arguments the mark stays in the text, braces and all, so the gap can be seen on
    // screen. The second call gives the same text but must not log again.
    EXPECT_EQ(s.text("ask"), "Tap the {number}!");
    EXPECT_EQ(s.text("ask"), "Tap the {number}!");
    ASSERT_EQ(warnings(log), 1);
    EXPECT_NE(log.lines()[0].text.find("'ask'"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("{number}"), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(s.text("ask", {{"number", "num_3"}}), "Tap the three!");
    EXPECT_EQ(warnings(log), 1) << "given its argument, the text is whole";
}

TEST(Strings, VoicesComeFromTheLanguagesFolderWhenItHasThem) {
    TinyContent c;
    eng::Log log;
    eng::Strings s(c.dir.path, log);
    EXPECT_EQ(s.voice("hello"), "hello");
    s.setLanguage("de");
    EXPECT_EQ(s.voice("hello"), "de/hello");
    EXPECT_EQ(s.voice("bye"), "bye") << "English when the language has no clip of its own";
    // No clip stays no clip: the language's folder must not be put before an empty name.
    EXPECT_EQ(s.voice(""), "");

    // Through a channel, as the game plays them.
    eng::Runtime rt(c.config());
    // The runtime has a Strings of its own, so setting German on s above does not reach it.
    rt.strings().setLanguage("de");
    auto recorder = std::make_unique<eng::AudioRecorder>();
    // The pointer is taken before the move, which leaves the unique_ptr null. The runtime then
    // holds the recorder, and rec is only good while rt lives.
    eng::AudioRecorder* rec = recorder.get();
    rt.setAudio(std::move(recorder));
    auto scene = eng::SceneLoader::parseScene(
        rt,
        R"({"format": 1, "objects": [{"name": "Voice", "components": [{"type": "AudioSource", "clip": "hello"}]}]})",
        "scenes/test.json", "test", 0);
    rt.scenes().enter(std::move(scene));
    rt.step(1.0f / 60);
    auto* voice = rt.scenes().activeScene()->findPath("Voice")->getComponent<eng::AudioSource>();
    // play() uses the clip set on the component, while playOneShot() is handed one. Both have to
    // go through the language's lookup, and "bye" shows the English fallback on the same path.
    voice->play();
    voice->playOneShot({"bye"});
    voice->playOneShot({"hello"});
    ASSERT_EQ(rec->events.size(), 3u);
    EXPECT_EQ(rec->events[0].clip, "de/hello");
    EXPECT_EQ(rec->events[1].clip, "bye");
    EXPECT_EQ(rec->events[2].clip, "de/hello");
    // The recorder saw "de/hello" and the component still says "hello", so the folder is added on
    // the way out and never written back. Otherwise a second play would start from a name that
    // already has a language in it.
    EXPECT_EQ(voice->clip.name, "hello") << "the channel keeps its own clip";
}

TEST(Strings, TextsFollowTheirIdAndASwitchRelabelsEveryOneAtOnce) {
    TinyContent c;
    eng::Runtime rt(c.config());
    auto scene = eng::SceneLoader::parseScene(rt, R"({"format": 1, "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Shown", "components": [{"type": "RectTransform"}, {"type": "Text", "textId": "hello"}]},
            {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"},
                {"type": "Text", "textId": "ask", "textArgs": {"number": "num_3"}}]},
            {"name": "Plain", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "5"}]}]}]})",
                                              "scenes/test.json", "test", 0);
    rt.scenes().enter(std::move(scene));
    // Finds the object again by its path at each call and reads the label as it is now. The path
    // must exist and carry a Text, as nothing here checks for null.
    auto text = [&](const char* path) {
        return rt.scenes().activeScene()->findPath(path)->getComponent<eng::Text>()->text;
    };
    EXPECT_EQ(text("Canvas/Shown"), "Hello");
    EXPECT_EQ(text("Canvas/Hidden"), "Tap the three!");
    // Index 1 is German. No frame is run between the switch and the checks, so the labels must be
    // new as soon as the call returns.
    ASSERT_TRUE(eng::switchLanguage(rt, 1));
    EXPECT_EQ(text("Canvas/Shown"), "Hallo");
    EXPECT_EQ(text("Canvas/Hidden"), "Tippe auf die drei!") << "switched off, and still up to date";
    EXPECT_EQ(text("Canvas/Plain"), "5") << "a text without an id is left alone";
    // The setting holds the code, not the index passed in, so it does not depend on the order of
    // languages.json.
    EXPECT_EQ(rt.settings().getText(eng::Strings::kSettingsKey), "de");
    // There is no language 7: the call reports false and German stays.
    EXPECT_FALSE(eng::switchLanguage(rt, 7));
    EXPECT_EQ(rt.strings().code(), "de");

    auto* shown = rt.scenes().activeScene()->findPath("Canvas/Shown")->getComponent<eng::Text>();
    // A new id sets the label at once, without a language switch or a frame.
    shown->setTextId("bye");
    EXPECT_EQ(shown->text, "Bye") << "German has no 'bye'";
}

TEST(Strings, AnIdNotInEnglishRefusesTheScene) {
    TinyContent c;
    eng::Runtime rt(c.config());
    // The first case misspells the text's own id; in the second the id is good but its argument
    // names one that does not exist. Both must be caught while the scene is read, not when the
    // text is first shown.
    for (const char* fields : {R"("textId": "helo")", R"("textId": "ask", "textArgs": {"number": "num_4"})"}) {
        std::string file = std::string(R"({"format": 1, "objects": [{"name": "T", "components": [{"type": "Text", )") +
                           fields + "}]}]}";
        try {
            eng::SceneLoader::parseScene(rt, file, "scenes/test.json", "test", 0);
            // Reached only if parseScene did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "loaded " << fields;
        } catch (const eng::ContentError& e) {
            // The expected path stops at "text", so the one string matches both textId and
            // textArgs.
            EXPECT_NE(std::string(e.what()).find("scenes/test.json: /objects/0/components/0/text"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("strings/en.json"), std::string::npos) << e.what();
        }
    }
}

TEST(Strings, BadTablesAreNamedWithFilePathAndReason) {
    struct Case {
        const char* file;
        // Null stands for a text too big to spell out in the table; the loop builds it according
        // to the file.
        const char* text;
        // Only a part of the message, searched for anywhere in it.
        const char* message;
    } cases[] = {
        {"strings/languages.json", R"({"format": 1, "languages": [{"code": "de", "name": "Deutsch"}]})",
         "strings/languages.json: /languages/0: the first language is the fallback"},
        {"strings/languages.json",
         R"({"format": 1, "languages": [{"code": "en", "name": "E"}, {"code": "../x", "name": "X"}]})",
         "strings/languages.json: /languages/1/code: '../x' is not a language code"},
        {"strings/languages.json",
         R"({"format": 1, "languages": [{"code": "en", "name": "E"}, {"code": "en", "name": "E"}]})",
         "/languages/1/code: 'en' is listed twice"},
        {"strings/languages.json",
         R"({"format": 1, "languages": [{"code": "en", "name": "E"}, {"code": "fr", "name": "F"}]})",
         "strings/fr.json: /: cannot open the file"},
        {"strings/de.json", R"({"format": 1, "strings": {"hello": "Hallo", "helo": "Hallo"}})",
         "strings/de.json: /strings/helo: no such id in strings/en.json"},
        {"strings/de.json", R"({"format": 1, "strings": {"hello": 5}})",
         "strings/de.json: /strings/hello: expected a text"},
        {"strings/de.json", R"({"format": 1, "strings": {"hello": "Hallo"})", "strings/de.json: /: syntax error"},
        {"strings/en.json", R"({"format": 2, "strings": {}})", "strings/en.json: /format: expected \"format\": 1"},
        // Drawn as one text, these once overflowed the window's stack or took minutes a frame.
        {"strings/de.json", nullptr, "strings/de.json: /strings/hello: text 'hello' is longer than 4096 bytes"},
        {"strings/languages.json", nullptr,
         "strings/languages.json: /languages/1/name: the name is longer than 64 bytes"},
    };
    // Both are far over their limits: 10 << 20 is 10,485,760 bytes against 4096 for a text, and
    // 1400 << 10 is 1,433,600 bytes against 64 for a name.
    const std::string huge(10 << 20, 'x'), longName(1400 << 10, 'D');
    for (const Case& k : cases) {
        // A new folder for each case, so that a bad file never carries over to the next. One file
        // is then replaced and the rest stay as TinyContent wrote them.
        TinyContent c;
        if (k.text) writeFile(c.dir.file(k.file), k.text);
        else if (std::string(k.file) == "strings/de.json")
            writeFile(c.dir.file(k.file), R"({"format": 1, "strings": {"hello": ")" + huge + "\"}}");
        else
            writeFile(c.dir.file(k.file), R"({"format": 1, "languages": [{"code": "en", "name": "English"},
                                           {"code": "de", "name": ")" +
                                              longName + "\"}]}");
        // Building a runtime on bad tables does not throw. The reason is kept in problem(), and
        // start() hands it back as its result. The files must be in place before this line.
        eng::Runtime rt(c.config());
        EXPECT_NE(rt.strings().problem().find(k.message), std::string::npos) << "got: " << rt.strings().problem();
        EXPECT_NE(rt.start().find(k.message), std::string::npos) << "a run does not start on bad tables";
        // The id comes back instead of "Hello" even in the cases where en.json itself is sound.
        EXPECT_EQ(rt.strings().text("hello"), "hello") << "nothing of a bad set of tables is used";
    }
}

// The language is what stands before the first '_', '.' or '@', in lower case: "RU_ru.KOI8-R"
// gives "ru" and "sr@latin" gives "sr". C and POSIX name no language and give an empty text, like
// an empty locale.
TEST(Strings, TheLanguageOfALocale) {
    const std::pair<const char*, const char*> cases[] = {{"de_DE.UTF-8", "de"},  {"pt_BR", "pt"},    {"fr", "fr"},
                                                         {"RU_ru.KOI8-R", "ru"}, {"sr@latin", "sr"}, {"C", ""},
                                                         {"C.UTF-8", ""},        {"POSIX", ""},      {"", ""}};
    for (auto [locale, language] : cases) EXPECT_EQ(eng::localeLanguage(locale), language) << locale;
}

// Both backends start from this list (the window adds the platform's own after it).
TEST(Strings, TheEnvironmentsLanguagesInOrder) {
    // A variable that is not in vars is unset for that case. LANGUAGE is a list split at colons
    // with the empty parts dropped, so ":de_AT::" gives just de_AT; LC_ALL, LC_MESSAGES and LANG
    // follow in that order. Empty variables add nothing, while "C" is passed on as it stands.
    struct Env {
        std::map<std::string, const char*> vars;
        std::vector<std::string> locales;
    } cases[] = {
        {{{"LANGUAGE", "fr:en"}, {"LANG", "en_US.UTF-8"}}, {"fr", "en", "en_US.UTF-8"}},
        {{{"LANGUAGE", ":de_AT::"}, {"LC_ALL", "pl_PL"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "C"}},
         {"de_AT", "pl_PL", "it_IT", "C"}},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "ru_RU"}}, {"ru_RU"}},
        {{}, {}},
    };
    // The environment belongs to the whole process, so it is put back for the tests that follow. A
    // missing value means the variable was unset, which is not the same as set to an empty text.
    // The values are copied because setenv and unsetenv may spoil what getenv returned.
    std::map<std::string, std::optional<std::string>> saved;
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* n : names)
        if (const char* v = std::getenv(n)) saved[n] = v;
        else saved[n] = std::nullopt;
    for (const Env& e : cases) {
        // All four are cleared first, or values from the machine or the case before would join the
        // list.
        for (const char* n : names) unsetenv(n);
        for (auto& [n, v] : e.vars) setenv(n.c_str(), v, 1);
        EXPECT_EQ(eng::systemLocales(), e.locales);
    }
    for (auto& [n, v] : saved)
        if (v) setenv(n.c_str(), v->c_str(), 1);
        else unsetenv(n.c_str());
    eng::Log log;
    eng::Strings real(RW_CONTENT_DIR, log);
    // Compared with indexOf instead of a fixed number, so the order of the game's languages may
    // change.
    EXPECT_EQ(eng::firstSpoken(real, {"fr", "en", "en_US.UTF-8"}), real.indexOf("fr")) << "French before English";
}

TEST(Strings, AFirstStartStoresTheFirstSpokenLanguageAndLaterStartsKeepTheChoice) {
    // The raw text needs the x delimiter because "(Brasil)" followed by a quote would end a plain
    // one.
    TinyContent c(R"x([{"code": "en", "name": "English"}, {"code": "de", "name": "Deutsch"},
                       {"code": "pt", "name": "Português"}, {"code": "pt-br", "name": "Português (Brasil)"}])x");
    // Every listed language needs a table, but the table may be empty: its texts then come from
    // English.
    for (const char* code : {"pt", "pt-br"})
        writeFile(c.dir.file(std::string("strings/") + code + ".json"), R"({"format": 1, "strings": {}})");
    using Stored = std::optional<std::variant<int, std::string>>;
    using Locales = std::vector<std::string>;
    struct Case {
        const char* name;
        // Empty for a first start, a number as older versions stored it, or a code.
        Stored stored;
        // The language asked for on this run alone; empty if none was.
        const char* forced;
        Locales locales;
        const char* language; // started in
        // Empty means the key must still be missing afterwards. Where there is a value it is
        // always a code, so the get<std::string> below cannot throw.
        Stored storedAfter;
        int warnings;
    } cases[] = {
        {"first start, German system", {}, "", {"de_AT.UTF-8"}, "de", "de", 0},
        {"the first spoken of a list wins", {}, "", {"nb_NO", "C", "de", "en_US"}, "de", "de", 0},
        {"a whole tag before its language", {}, "", {"pt_BR.UTF-8"}, "pt-br", "pt-br", 0},
        {"a tag not listed takes its language", {}, "", {"pt_PT"}, "pt", "pt", 0},
        {"first start, unknown language", {}, "", {"nb_NO.UTF-8"}, "en", "en", 0},
        {"first start, no locale", {}, "", {}, "en", "en", 0},
        {"stored choice beats the locale", "en", "", {"de_DE.UTF-8"}, "en", "en", 0},
        {"stored German", "de", "", {}, "de", "de", 0},
        {"a stored code the game lacks is kept", "sv", "", {"de_DE"}, "de", "sv", 1},
        {"an older version's number becomes its code", 1, "", {"en"}, "de", "de", 0},
        {"an older version's Spanish, spoken no more", 3, "", {"de"}, "de", "es", 1},
        {"an older version's nonsense", 42, "", {"de_DE"}, "de", "de", 1},
        {"a flag is not stored", "en", "de", {}, "de", "en", 0},
        {"a flag on a first start stores nothing", {}, "de", {}, "de", {}, 0},
    };
    // Two cases traced: a stored 1 becomes "de", which is listed, so German starts without a
    // warning. A stored 3 becomes "es", which is not listed, so the locale picks German, "es"
    // stays stored and one warning is logged.
    for (const Case& k : cases) {
        eng::Log log;
        // Strings, settings and log are new for each case, so no choice or warning passes from one
        // to the next.
        eng::Strings s(c.dir.path, log);
        eng::Settings settings({}, log);
        if (k.stored && std::holds_alternative<int>(*k.stored))
            settings.setInt(eng::Strings::kSettingsKey, std::get<int>(*k.stored));
        else if (k.stored) settings.setText(eng::Strings::kSettingsKey, std::get<std::string>(*k.stored));
        EXPECT_EQ(eng::startLanguage(s, settings, k.forced, k.locales, log), "") << k.name;
        EXPECT_EQ(s.code(), k.language) << k.name;
        EXPECT_EQ(settings.hasKey(eng::Strings::kSettingsKey), k.storedAfter.has_value()) << k.name;
        if (k.storedAfter) {
            // hasKey alone would also accept the old number; this demands that it was turned into
            // text.
            EXPECT_TRUE(settings.hasText(eng::Strings::kSettingsKey)) << k.name << ": kept as a code";
            EXPECT_EQ(settings.getText(eng::Strings::kSettingsKey), std::get<std::string>(*k.storedAfter)) << k.name;
        }
        EXPECT_EQ(warnings(log), k.warnings) << k.name;
    }
    eng::Log log;
    eng::Strings s(c.dir.path, log);
    eng::Settings settings({}, log);
    // A forced code that is not listed is an error for the caller and does not fall back to the
    // locale. The message lists the codes in the order of languages.json.
    EXPECT_EQ(eng::startLanguage(s, settings, "xx", {}, log),
              "unknown language 'xx' (the game speaks en, de, pt, pt-br)");
}
