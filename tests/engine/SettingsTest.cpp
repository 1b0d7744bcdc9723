#include "engine/Log.hpp"
#include "engine/Settings.hpp"
#include "support/GameHarness.hpp"

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {
void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
} // namespace

TEST(Settings, RoundTripThroughTheFile) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("nested/settings.json");
    {
        eng::Settings s(file, log);
        EXPECT_FALSE(s.hasKey("PRIVACY"));
        EXPECT_EQ(s.getInt("PRIVACY"), 0);
        s.setInt("PRIVACY", 2);
        s.setInt("REWARDED50", 50);
        s.setInt("ConsentSet", 1);
        s.deleteKey("ConsentSet");
    }
    eng::Settings again(file, log);
    EXPECT_EQ(again.getInt("PRIVACY"), 2);
    EXPECT_EQ(again.getInt("REWARDED50"), 50);
    EXPECT_FALSE(again.hasKey("ConsentSet"));
    EXPECT_TRUE(log.lines().empty());
}

// A key changes kind in place (a language once kept by number, now by code),
// and another copy's write in between keeps the new kind.
TEST(Settings, AKeyHoldsAnIntegerOrAShortText) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("settings.json");
    write(file, "{\"Language\": 3, \"PRIVACY\": 1}");
    eng::Settings s(file, log);
    EXPECT_FALSE(s.hasText("Language"));
    s.setText("Language", "es");
    eng::Settings other(file, log);
    other.setInt("PRIVACY", 2);
    eng::Settings again(file, log);
    EXPECT_TRUE(again.hasText("Language"));
    EXPECT_EQ(again.getText("Language"), "es");
    EXPECT_EQ(again.getInt("Language", -1), -1) << "a text is no integer";
    EXPECT_EQ(again.getInt("PRIVACY"), 2);
    again.setInt("Language", 4);
    again.deleteKey("PRIVACY");
    eng::Settings last(file, log);
    EXPECT_EQ(last.getInt("Language"), 4);
    EXPECT_FALSE(last.hasText("Language"));
    EXPECT_FALSE(last.hasKey("PRIVACY"));
    EXPECT_TRUE(log.lines().empty());
}

TEST(Settings, AFileThatIsNoJsonObjectIsKeptAsBadAndReplaced) {
    for (const char* text : {"{\"PRIVACY\": 1", "[1, 2]", ""}) {
        TempDir dir;
        eng::Log log;
        auto file = dir.file("settings.json");
        write(file, text);
        eng::Settings s(file, log);
        EXPECT_TRUE(s.values().empty()) << text;
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("kept as " + file.string() + ".bad"), std::string::npos);
        s.setInt("PRIVACY", 1); // and the store works again
        EXPECT_EQ(eng::Settings(file, log).getInt("PRIVACY"), 1) << text;
        std::ifstream bad(file.string() + ".bad", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), text);
    }
}

TEST(Settings, ABadValueDropsOnlyItsKey) {
    const std::string longText = "\"" + std::string(65, 'x') + "\"";
    for (const std::string& value : {longText, std::string("[\"de\"]"), std::string("99999999999"),
                                     std::string("18446744073709551615"), std::string("1.5"), std::string("null")}) {
        TempDir dir;
        eng::Log log;
        auto file = dir.file("settings.json");
        write(file, std::string("{\"IsWeRated\": 1, \"PRIVACY\": ") + value + ", \"REWARDED50\": 50}");
        eng::Settings s(file, log);
        EXPECT_EQ(s.values(), (std::map<std::string, int>{{"IsWeRated", 1}, {"REWARDED50", 50}})) << value;
        ASSERT_EQ(log.lines().size(), 1u) << value;
        EXPECT_NE(log.lines()[0].text.find("dropped \"PRIVACY\""), std::string::npos) << log.lines()[0].text;
    }
}

TEST(Settings, TwoCopiesWritingAtOnceLoseNoKey) {
    TempDir dir;
    auto file = dir.file("settings.json");
    constexpr int kWrites = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            eng::Log log;
            eng::Settings s(file, log);
            for (int i = 0; i < kWrites; ++i) {
                std::string key = std::to_string(i);
                key.insert(key.begin(), char('A' + c));
                s.setInt(key, i);
            }
            _exit(log.lines().empty() ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    eng::Log log;
    eng::Settings after(file, log);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(after.values().size(), 2u * kWrites);
    EXPECT_EQ(after.getInt("A149"), 149);
    EXPECT_EQ(after.getInt("B149"), 149);
    for (auto& entry : std::filesystem::directory_iterator(dir.path)) // no temporary file left behind
        EXPECT_TRUE(entry.path() == file || entry.path().string() == file.string() + ".lock") << entry.path();
}

TEST(Settings, AnInterruptedWriteLeavesTheOldValue) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("settings.json");
    eng::Settings(file, log).setInt("PRIVACY", 1);
    // A crash between writing the temporary file and the rename leaves this behind.
    write(file.string() + ".tmp", "{\"PRIVACY\": 2, \"Con");
    eng::Settings after(file, log);
    EXPECT_EQ(after.getInt("PRIVACY"), 1);
    EXPECT_TRUE(log.lines().empty());
    after.setInt("PRIVACY", 2); // the next write replaces the leftover
    EXPECT_EQ(eng::Settings(file, log).getInt("PRIVACY"), 2);
}

TEST(Settings, AFileThatCannotBeWrittenIsLoggedNotFatal) {
    TempDir dir;
    eng::Log log;
    std::filesystem::create_directories(dir.file("settings.json")); // a folder where the file should be
    eng::Settings s(dir.file("settings.json"), log);
    s.setInt("PRIVACY", 1);
    EXPECT_EQ(s.getInt("PRIVACY"), 1); // kept for this run
    EXPECT_TRUE(log.contains("Could not save settings to " + dir.file("settings.json").string()));
}
