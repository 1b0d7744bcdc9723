/*
 * Checks how store and web links are validated, built and opened. The first tests call the string
 * functions directly with tables of good and bad input. The later ones write a config.json into a
 * temporary folder, load it through a runtime and ask for pages to open; a recording service keeps
 * the urls that went out, and the runtime's log holds the reasons for refusals. The last test
 * reads the real content folder, so its result depends on the config kept there.
 */
#include "core/StoreLink.hpp"
#include "engine/Runtime.hpp"
#include "support/GameHarness.hpp"

#include <fstream>

using testing_support::TempDir;

struct IdCase {
    const char* name;
    const char* id;
    bool valid;
};

// Cases print as their names in gtest's output, not as raw bytes.
static void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class ApplicationIds : public testing::TestWithParam<IdCase> {};

TEST_P(ApplicationIds, OnlyDottedNamesMakeALink) {
    const IdCase& c = GetParam();
    EXPECT_EQ(store::isApplicationId(c.id), c.valid) << c.id;
    EXPECT_EQ(store::detailsLink(c.id), c.valid ? std::string("market://details?id=") + c.id : "") << c.id;
}

// The generator puts these names into the tests' names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplicationIds,
    testing::Values(IdCase{"ShippedId", "org.recycleworkshop.game", true}, IdCase{"TwoShortParts", "a.b", true},
                    IdCase{"CapitalsDigitsUnderscore", "Org.Game_2.x9", true}, IdCase{"Empty", "", false},
                    IdCase{"OnePart", "game", false}, IdCase{"EmptyPart", "org..game", false},
                    IdCase{"LeadingDot", ".org.game", false}, IdCase{"TrailingDot", "org.game.", false},
                    IdCase{"PartStartsWithDigit", "org.2game", false},
                    IdCase{"PartStartsWithUnderscore", "org._game", false},
                    IdCase{"QueryCharacters", "org.game&id=evil", false}, IdCase{"Space", "org.game id", false},
                    IdCase{"PathCharacters", "org.game/../x", false}, IdCase{"NonAsciiLetter", "org.gäme", false},
                    IdCase{"TrailingNewline", "org.game\n", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StoreLink, EncodingKeepsUnreservedAndEscapesTheRest) {
    EXPECT_EQ(store::percentEncode("org.recycle_workshop-1~"), "org.recycle_workshop-1~");
    // é is two bytes in UTF-8, C3 A9, and each is escaped by itself. The slash is escaped too, so
    // this suits a single value, not a whole address.
    EXPECT_EQ(store::percentEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

TEST(StoreLink, WebPagesMustBePlainHttpsAddresses) {
    for (const char* ok : {"https://recycle-workshop.example/", "https://recycle-workshop.example/privacy",
                           "https://a.example/path?x=1#top", "https://example.org"})
        EXPECT_TRUE(store::isWebAddress(ok)) << ok;
    // The scheme must be in lower case, and the host may not be empty, start with a hyphen or
    // follow a user name.
    for (const char* bad :
         {"", "http://recycle-workshop.example/", "file:///etc/passwd", "javascript:alert(1)", "https://",
          "https:///path", "https://user@host.example/", "https://host.example/a b", "https://host.example/\"x",
          "HTTPS://host.example/", "https://-host.example/", "https://host.example/\x01"})
        EXPECT_FALSE(store::isWebAddress(bad)) << bad;
}

namespace {

// A runtime whose content folder holds only the given config file.
struct ConfigRig {
    // Declared before the runtime, so it is destroyed after it.
    TempDir dir;
    std::unique_ptr<eng::Runtime> rt;
    // Not owned: the runtime holds the service, so this is valid only while rt keeps it.
    eng::RecordingAppServices* app = nullptr;
    explicit ConfigRig(const char* config) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the runtime exists. Null writes no file.
        if (config) std::ofstream(dir.file("config.json")) << config;
        eng::RuntimeConfig c;
        c.contentDir = dir.path;
        rt = std::make_unique<eng::Runtime>(c);
        auto a = std::make_unique<eng::RecordingAppServices>();
        app = a.get();
        rt->setApp(std::move(a));
    }
    bool logged(const std::string& part) const {
        for (const auto& l : rt->log().lines())
            if (l.level == eng::LogLevel::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST(StoreLink, AMalformedIdInTheConfigIsRefusedAndNothingOpens) {
    ConfigRig rig(R"({"applicationId": "org.game\"&x=1", "webPage": "http://plain.example/",
                      "privacyPage": "https://recycle-workshop.example/privacy"})");
    store::LinkConfig c = store::loadLinkConfig(*rig.rt);
    EXPECT_FALSE(store::openStorePage(*rig.rt, c.applicationId));
    EXPECT_FALSE(store::openWebPage(*rig.rt, c.webPage));
    EXPECT_TRUE(store::openWebPage(*rig.rt, c.privacyPage));
    // Comparing the whole list also shows that the two refused calls sent nothing.
    EXPECT_EQ(rig.app->urls, (std::vector<std::string>{"https://recycle-workshop.example/privacy"}));
    EXPECT_TRUE(rig.logged("Store page not opened: 'org.game\"&x=1' is not an application id"));
    EXPECT_TRUE(rig.logged("Web page not opened: 'http://plain.example/' is not an https address"));
}

TEST(StoreLink, AMissingOrBrokenConfigIsLoggedAndKeepsLinksClosed) {
    // The cast gives the list one element type; a bare nullptr would stop its deduction. The last
    // text is valid JSON with a number where a string belongs.
    for (const char* text : {static_cast<const char*>(nullptr), "{ not json", R"({"applicationId": 7})"}) {
        ConfigRig rig(text);
        store::LinkConfig c = store::loadLinkConfig(*rig.rt);
        EXPECT_TRUE(c.applicationId.empty());
        EXPECT_FALSE(store::openStorePage(*rig.rt, c.applicationId));
        EXPECT_TRUE(rig.app->urls.empty());
        EXPECT_TRUE(rig.logged("config.json")) << (text ? text : "(no file)");
    }
}

TEST(StoreLink, TheShippedConfigOpensTheStudioLinks) {
    eng::RuntimeConfig shipped;
    shipped.contentDir = RW_CONTENT_DIR;
    eng::Runtime rt(shipped);
    store::LinkConfig c = store::loadLinkConfig(rt);
    EXPECT_EQ(store::detailsLink(c.applicationId), "market://details?id=org.recycleworkshop.game");
    EXPECT_TRUE(store::isWebAddress(c.webPage));
    EXPECT_TRUE(store::isWebAddress(c.privacyPage));
    // Lines of every level count here, unlike in ConfigRig::logged, so even a harmless notice
    // while loading would fail this.
    EXPECT_TRUE(rt.log().lines().empty());
}
